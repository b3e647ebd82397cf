#pragma once
// The music's way to the stream: an audio input "QIV Musique" in the program's OBS scene that captures the
// program's own sound output (where the dashboard plays its music; the desktop's default output when the
// program could not make one), and its volume.

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/entree_obs.hpp"
#include "obs/scene_programme.hpp"

namespace lecteur_musique {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::lecteur_musique";
inline constexpr std::string_view nom_source_musique = "QIV Musique";

// Sets the volume (bounded to 0..1) of `sourceId` (any input but the program's own), or of "QIV Musique",
// which is created in "Tessaron" when OBS has no input of that name yet, and otherwise reused, pointed at
// the program's output and put back into "Tessaron" when it is not there. Answers the name.
asio::awaitable<Resultat<std::string>> lecteur_musique_configurer_audio(std::shared_ptr<ObsClient> client,
                                                                        double volume,
                                                                        std::optional<std::string> source_id);
// OBS's audio output capture inputs, as OBS describes them.
asio::awaitable<Resultat<std::vector<obs::EntreeListee>>> lecteur_musique_lister_sources_audio(std::shared_ptr<ObsClient> client);
// Only logs: the music input keeps its place and volume.
asio::awaitable<Resultat<void>> lecteur_musique_restaurer_audio(std::shared_ptr<ObsClient> client);

}  // namespace lecteur_musique
