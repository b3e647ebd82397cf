#pragma once
// The waiting screen's sound on stream: its own audio output capture input in the program's OBS scene,
// with its volume, while the scene's desktop-audio items are switched off; switched back on afterwards.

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

namespace ecran_attente {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::ecran_attente";
inline constexpr std::string_view nom_source_attente = "QIV Audio Écran d'attente";

// An item of the scene that captures the desktop's sound: the audio output capture kind and a name that
// says so ("desktop" or "bureau", whatever the case).
bool est_audio_bureau(const Json& item);

// Sets the volume (bounded to 0..1) of `sourceId` (any input but the program's own), or of "QIV Audio
// Écran d'attente" (created in "Tessaron" when OBS has none of that name; otherwise reused, pointed at the
// program's output and put back into "Tessaron" when it is not there), then switches off the scene's
// other desktop-audio items. Answers the input's name.
asio::awaitable<Resultat<std::string>> configurer_audio_ecran_attente(std::shared_ptr<ObsClient> client, double volume,
                                                                      std::optional<std::string> source_id);
// Switches the scene's desktop-audio items back on; answers null.
asio::awaitable<Resultat<void>> restaurer_audio_ecran_attente(std::shared_ptr<ObsClient> client);
// OBS's audio output capture inputs, as OBS describes them.
asio::awaitable<Resultat<std::vector<obs::EntreeListee>>> lister_sources_audio(std::shared_ptr<ObsClient> client);

}  // namespace ecran_attente
