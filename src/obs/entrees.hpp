#pragma once
// OBS inputs as the program's audio commands see them: the Linux kind that captures the desktop's audio
// output, whether an input of a name exists, and the inputs of one kind.

#include <string>
#include <vector>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace obs {

// The PulseAudio (or PipeWire) monitor of an output device; created without settings it follows the
// default output, which is where the program's own sound goes.
inline constexpr std::string_view genre_sortie_audio = "pulse_output_capture";

// Whether GetInputList names an input `nom` exactly. A failed request, or a reply without an `inputs`
// array, counts as "absent": the creation that follows then says what is wrong.
asio::awaitable<bool> entree_existe(ObsClient& client, std::string nom);

// Makes sure OBS has an input `nom`: an input of that name left by an earlier run is taken as it is;
// otherwise an audio output capture is created, without settings, enabled in `scene`. True when created.
asio::awaitable<Resultat<bool>> assurer_sortie_audio(ObsClient& client, std::string scene, std::string nom);

// SetInputVolume of `nom` to `volume` bounded to 0..1 (the multiplier); answers the bounded volume.
asio::awaitable<Resultat<double>> regler_volume(ObsClient& client, std::string nom, double volume);

// The elements of GetInputList's `inputs` whose `inputKind` is the text `genre`, in OBS's order and as OBS
// wrote them; a missing or non-array `inputs` gives an empty array. A failed request fails with its text.
asio::awaitable<Resultat<std::vector<Json>>> entrees_du_genre(ObsClient& client, std::string genre);

}  // namespace obs
