#pragma once
// The community service's client.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/reseau_social/enregistrements.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"

namespace reseau_social {

// The arguments the commands share: the service's address and the session's token.
using Base = contrat::Texte<"apiBase">;
using Jeton = contrat::Texte<"token">;

using Commandes = contrat::Commandes<
    contrat::Commande<"qiv_inscrire", contrat::Lu<ReponseAuth>, Base, contrat::Texte<"username">,
                      contrat::Texte<"password">>,
    contrat::Commande<"qiv_connecter", contrat::Lu<ReponseAuth>, Base, contrat::Texte<"username">,
                      contrat::Texte<"password">>,
    contrat::Commande<"qiv_deconnecter", void, Base, Jeton>,
    contrat::Commande<"qiv_verifier_token", contrat::Lu<ReponseAuth>, Base, Jeton>,
    contrat::Commande<"qiv_profil", contrat::Lu<ProfilUser>, Base, Jeton,
                      contrat::Argument<"userId", std::optional<std::string>>>,
    contrat::Commande<"qiv_maj_profil", contrat::Lu<ProfilUser>, Base, Jeton,
                      contrat::Argument<"bio", std::optional<std::string>>,
                      contrat::Argument<"couleurAccent", std::optional<std::string>>,
                      contrat::Argument<"visible", std::optional<bool>>>,
    contrat::Commande<"qiv_upload_avatar", std::string, Base, Jeton, contrat::Texte<"base64Data">>,
    contrat::Commande<"qiv_rechercher", contrat::ListeLue<ProfilUser>, Base, Jeton, contrat::Texte<"q">>,
    contrat::Commande<"qiv_lister_amis", contrat::ListeLue<ProfilUser>, Base, Jeton>,
    contrat::Commande<"qiv_supprimer_ami", void, Base, Jeton, contrat::Argument<"friendshipId", std::int64_t>>,
    contrat::Commande<"qiv_lister_demandes", DemandesAmis, Base, Jeton>,
    contrat::Commande<"qiv_envoyer_demande", void, Base, Jeton, contrat::Texte<"toUserId">>,
    contrat::Commande<"qiv_accepter_demande", void, Base, Jeton, contrat::Argument<"requestId", std::int64_t>>,
    contrat::Commande<"qiv_refuser_demande", void, Base, Jeton, contrat::Argument<"requestId", std::int64_t>>,
    contrat::Commande<"qiv_annuler_demande", void, Base, Jeton, contrat::Argument<"requestId", std::int64_t>>,
    contrat::Commande<"qiv_lister_en_ligne", contrat::ListeLue<ProfilUser>, Base, Jeton>,
    contrat::Commande<"qiv_presence", void, Base, Jeton,
                      contrat::Argument<"connectionType", std::optional<std::string>>>,
    contrat::Commande<"qiv_creer_salon", std::string, Base, Jeton, contrat::Texte<"peerId">,
                      contrat::Argument<"offer", Json>>,
    contrat::Commande<"qiv_salons_en_attente", std::vector<Json>, Base, Jeton>,
    contrat::Commande<"qiv_rejoindre_salon", void, Base, Jeton, contrat::Texte<"salonId">,
                      contrat::Argument<"answer", Json>>,
    contrat::Commande<"qiv_fermer_salon", void, Base, Jeton, contrat::Texte<"salonId">>,
    contrat::Commande<"qiv_envoyer_ice", void, Base, Jeton, contrat::Texte<"salonId">,
                      contrat::Argument<"candidate", Json>>,
    contrat::Commande<"qiv_recuperer_ice", std::vector<Json>, Base, Jeton, contrat::Texte<"salonId">>>;

}  // namespace reseau_social
