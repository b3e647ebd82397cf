#include "features/twitch/commandes.hpp"

#include "features/twitch/abonnements.hpp"
#include "features/twitch/clips.hpp"
#include "features/twitch/moderation.hpp"
#include "features/twitch/oauth.hpp"
#include "features/twitch/utilisateurs.hpp"
#include "lib/commandes/registre.hpp"

namespace twitch {

void enregistrer_commandes(Registre& registre) {
    registre.tache("twitch_demarrer_device_flow", &twitch_demarrer_device_flow);
    registre.tache("twitch_poller_token", &twitch_poller_token);
    registre.tache("twitch_valider_token", &twitch_valider_token);
    registre.tache("twitch_refresh_token", &twitch_refresh_token);
    registre.tache("twitch_revoquer_token", &twitch_revoquer_token);
    registre.tache("twitch_scopes_manquants", &twitch_scopes_manquants);
    registre.tache("twitch_origine_client_id", &twitch_origine_client_id);

    registre.tache("twitch_get_user_info", &twitch_get_user_info);
    registre.tache("twitch_get_avatars", &twitch_get_avatars);
    registre.tache("twitch_get_followers", &twitch_get_followers);
    registre.tache("twitch_get_subscriptions", &twitch_get_subscriptions);
    registre.tache("twitch_get_bits_leaderboard", &twitch_get_bits_leaderboard);
    registre.tache("twitch_get_clips", &twitch_get_clips);

    registre.tache("twitch_bannir_utilisateur", &twitch_bannir_utilisateur);
    registre.tache("twitch_debannir_utilisateur", &twitch_debannir_utilisateur);
    registre.tache("twitch_ajouter_vip", &twitch_ajouter_vip);
    registre.tache("twitch_retirer_vip", &twitch_retirer_vip);
    registre.tache("twitch_ajouter_moderateur", &twitch_ajouter_moderateur);
    registre.tache("twitch_retirer_moderateur", &twitch_retirer_moderateur);
    registre.tache("twitch_get_bannis", &twitch_get_bannis);
    registre.tache("twitch_get_vips", &twitch_get_vips);
    registre.tache("twitch_get_moderateurs", &twitch_get_moderateurs);
}

}  // namespace twitch
