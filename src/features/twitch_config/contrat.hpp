#pragma once
// The channel's settings and live status on Twitch.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <optional>
#include <string>
#include <vector>

#include "features/twitch_config/reponses.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/contrat/lu.hpp"

namespace twitch_config {

// The arguments every command here shares: the signed-in token and the channel.
using Jeton = contrat::Texte<"accessToken">;
using Chaine = contrat::Texte<"broadcasterId">;

using Commandes = contrat::Commandes<
    contrat::Commande<"twitch_get_channel_info", contrat::Lu<ChannelInfo>, Jeton, Chaine>,
    contrat::Commande<"twitch_modify_channel_info", void, Jeton, Chaine, contrat::Texte<"titre">,
                      contrat::Texte<"gameId">, contrat::Texte<"langue">,
                      contrat::Argument<"tags", std::vector<std::string>>>,
    contrat::Commande<"twitch_get_stream_info", std::optional<contrat::Lu<StreamInfo>>, Jeton, Chaine>,
    contrat::Commande<"twitch_search_categories", contrat::ListeLue<Categorie>, Jeton, contrat::Texte<"query">>>;

}  // namespace twitch_config
