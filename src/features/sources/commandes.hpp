#pragma once
// What a scene holds, for the page: the sources placed in a scene (one info line per listing) and a
// small PNG screenshot of a source or a scene (silent).

#include <memory>
#include <string>

#include "features/sources/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace sources {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::sources";

// [{"nom", "typeSource", "index"}…] in OBS's order; logs "[OBS] Sources de '{scène}' : {n} source(s)".
asio::awaitable<Resultat<std::vector<EntreeSource>>> obs_lister_sources_scene(std::shared_ptr<ObsClient> client,
                                                                              std::string nom_scene);
// The image as OBS sends it (a "data:image/png;base64,…" URI), always asked for in PNG at 320×180.
asio::awaitable<Resultat<std::string>> obs_capturer_source(std::shared_ptr<ObsClient> client, std::string nom_source);

void enregistrer_commandes(Registre& registre);

}  // namespace sources
