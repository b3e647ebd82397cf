#pragma once
// The wallpaper card's three commands: the Openverse search, the thumbnail proxy (a picture handed to
// the page as a data URI, so the page never loads an outside address itself) and the download of a
// picture into the media folder. The pictures' addresses come from search results, so they are outside
// input: https only, public destinations only, sizes capped while the body streams, pictures only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "features/medias/openverse.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

struct HttpClientPartage;
class ServeurDiffusion;

namespace medias {

asio::awaitable<Resultat<PageOpenverse>> rechercher_images_openverse(const HttpClientPartage& http, std::string requete,
                                                            std::optional<std::uint32_t> page);

asio::awaitable<Resultat<std::string>> proxy_thumbnail_openverse(const HttpClientPartage& http, std::string url);

asio::awaitable<Resultat<std::string>> telecharger_image_openverse(const HttpClientPartage& http,
                                                            std::shared_ptr<ServeurDiffusion> serveur, std::string url,
                                                            std::string nom_fichier);

}  // namespace medias
