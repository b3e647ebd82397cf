#include "features/twitch/clips.hpp"

#include "twitch/helix.hpp"

namespace twitch {

asio::awaitable<Resultat<contrat::ListeLue<ClipTwitch>>> twitch_get_clips(const HttpClientPartage& http,
                                                                          std::string access_token,
                                                                          std::string broadcaster_id,
                                                                          std::optional<std::int64_t> first) {
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)},
                                     {"first", std::to_string(taille_page(first, 20))}};
    auto clips = co_await lire_liste_helix(http.client_twitch, operations::get_clips, access_token, std::move(requete),
                                           ClipTwitch);
    if (!clips) co_return echec(std::move(clips.error()));
    co_return contrat::ListeLue<ClipTwitch>{std::move(*clips)};
}

}  // namespace twitch
