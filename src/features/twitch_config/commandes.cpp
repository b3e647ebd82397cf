#include "features/twitch_config/commandes.hpp"

#include "features/twitch_config/chaine.hpp"
#include "features/twitch_config/contrat.hpp"
#include "lib/commandes/registre.hpp"

namespace twitch_config {

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "twitch_get_channel_info">(&twitch_get_channel_info);
    registre.tache<Commandes, "twitch_modify_channel_info">(&twitch_modify_channel_info);
    registre.tache<Commandes, "twitch_get_stream_info">(&twitch_get_stream_info);
    registre.tache<Commandes, "twitch_search_categories">(&twitch_search_categories);
}

}  // namespace twitch_config
