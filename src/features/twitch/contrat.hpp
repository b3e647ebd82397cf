#pragma once
// Twitch sign-in, the token vault's key, users, subscriptions, clips and moderation.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/twitch/enregistrements_oauth.hpp"
#include "features/twitch/reponses.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/contrat/lu.hpp"
#include "twitch/avatar_utilisateur.hpp"

namespace twitch {

// The arguments the Helix commands share: the signed-in token, the channel, the user acted on.
using Jeton = contrat::Texte<"accessToken">;
using Chaine = contrat::Texte<"broadcasterId">;
using Utilisateur = contrat::Texte<"userId">;

using Commandes = contrat::Commandes<
    contrat::Commande<"twitch_obtenir_cle_coffre", std::string>,
    contrat::Commande<"twitch_reinitialiser_stronghold", std::optional<std::string>>,
    contrat::Commande<"twitch_demarrer_device_flow", contrat::Lu<ReponseDeviceCode>>,
    contrat::Commande<"twitch_poller_token", contrat::Lu<ReponseToken>, contrat::Texte<"deviceCode">>,
    contrat::Commande<"twitch_valider_token", contrat::Lu<ReponseValidate>, Jeton>,
    contrat::Commande<"twitch_refresh_token", contrat::Lu<ReponseToken>, contrat::Texte<"refreshToken">>,
    contrat::Commande<"twitch_revoquer_token", void, Jeton>,
    contrat::Commande<"twitch_scopes_manquants", std::vector<std::string>,
                      contrat::Argument<"scopesToken", std::vector<std::string>>>,
    contrat::Commande<"twitch_origine_client_id", SourceClientId>,
    contrat::Commande<"twitch_get_user_info", InfosUtilisateur, Jeton, contrat::Texte<"login">>,
    contrat::Commande<"twitch_get_avatars", std::vector<AvatarUtilisateur>, Jeton,
                      contrat::Argument<"userIds", std::vector<std::string>>>,
    contrat::Commande<"twitch_get_followers", PageFollowers, Jeton, Chaine,
                      contrat::Argument<"first", std::optional<std::int64_t>>,
                      contrat::Argument<"after", std::optional<std::string>>>,
    contrat::Commande<"twitch_get_subscriptions", PageAbonnements, Jeton, Chaine,
                      contrat::Argument<"first", std::optional<std::int64_t>>,
                      contrat::Argument<"after", std::optional<std::string>>>,
    contrat::Commande<"twitch_get_bits_leaderboard", ClassementBits, Jeton,
                      contrat::Argument<"period", std::optional<std::string>>,
                      contrat::Argument<"count", std::optional<std::int64_t>>,
                      contrat::Argument<"after", std::optional<std::string>>>,
    contrat::Commande<"twitch_get_clips", contrat::ListeLue<ClipTwitch>, Jeton, Chaine,
                      contrat::Argument<"first", std::optional<std::int64_t>>>,
    contrat::Commande<"twitch_bannir_utilisateur", void, Jeton, Chaine, contrat::Texte<"moderatorId">, Utilisateur,
                      contrat::Texte<"reason">, contrat::Argument<"duration", std::optional<std::int64_t>>>,
    contrat::Commande<"twitch_debannir_utilisateur", void, Jeton, Chaine, contrat::Texte<"moderatorId">, Utilisateur>,
    contrat::Commande<"twitch_ajouter_vip", void, Jeton, Chaine, Utilisateur>,
    contrat::Commande<"twitch_retirer_vip", void, Jeton, Chaine, Utilisateur>,
    contrat::Commande<"twitch_ajouter_moderateur", void, Jeton, Chaine, Utilisateur>,
    contrat::Commande<"twitch_retirer_moderateur", void, Jeton, Chaine, Utilisateur>,
    contrat::Commande<"twitch_get_bannis", contrat::ListeLue<UtilisateurBanni>, Jeton, Chaine>,
    contrat::Commande<"twitch_get_vips", contrat::ListeLue<Vip>, Jeton, Chaine>,
    contrat::Commande<"twitch_get_moderateurs", contrat::ListeLue<Moderateur>, Jeton, Chaine>>;

}  // namespace twitch
