#include "features/twitch/commandes.hpp"

#include "features/twitch/abonnements.hpp"
#include "features/twitch/clips.hpp"
#include "features/twitch/contrat.hpp"
#include "features/twitch/moderation.hpp"
#include "features/twitch/oauth.hpp"
#include "features/twitch/utilisateurs.hpp"
#include "lib/commandes/registre.hpp"

namespace twitch {

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "twitch_demarrer_device_flow">(&twitch_demarrer_device_flow);
    registre.tache<Commandes, "twitch_poller_token">(&twitch_poller_token);
    registre.tache<Commandes, "twitch_valider_token">(&twitch_valider_token);
    registre.tache<Commandes, "twitch_refresh_token">(&twitch_refresh_token);
    registre.tache<Commandes, "twitch_revoquer_token">(&twitch_revoquer_token);
    registre.tache<Commandes, "twitch_scopes_manquants">(&twitch_scopes_manquants);
    registre.tache<Commandes, "twitch_origine_client_id">(&twitch_origine_client_id);

    registre.tache<Commandes, "twitch_get_user_info">(&twitch_get_user_info);
    registre.tache<Commandes, "twitch_get_avatars">(&twitch_get_avatars);
    registre.tache<Commandes, "twitch_get_followers">(&twitch_get_followers);
    registre.tache<Commandes, "twitch_get_subscriptions">(&twitch_get_subscriptions);
    registre.tache<Commandes, "twitch_get_bits_leaderboard">(&twitch_get_bits_leaderboard);
    registre.tache<Commandes, "twitch_get_clips">(&twitch_get_clips);

    registre.tache<Commandes, "twitch_bannir_utilisateur">(&twitch_bannir_utilisateur);
    registre.tache<Commandes, "twitch_debannir_utilisateur">(&twitch_debannir_utilisateur);
    registre.tache<Commandes, "twitch_ajouter_vip">(&twitch_ajouter_vip);
    registre.tache<Commandes, "twitch_retirer_vip">(&twitch_retirer_vip);
    registre.tache<Commandes, "twitch_ajouter_moderateur">(&twitch_ajouter_moderateur);
    registre.tache<Commandes, "twitch_retirer_moderateur">(&twitch_retirer_moderateur);
    registre.tache<Commandes, "twitch_get_bannis">(&twitch_get_bannis);
    registre.tache<Commandes, "twitch_get_vips">(&twitch_get_vips);
    registre.tache<Commandes, "twitch_get_moderateurs">(&twitch_get_moderateurs);
}

}  // namespace twitch
