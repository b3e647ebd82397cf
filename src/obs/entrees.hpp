#pragma once
// OBS inputs as the program's audio commands see them: the Linux kind that captures an audio output,
// whether an input of a name exists, the program's own audio inputs, and the inputs of one kind.

#include <string>
#include <vector>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/entree_obs.hpp"

namespace obs {

// The PulseAudio (or PipeWire) monitor of an output device: `device_id` names the monitor; without it
// the input follows the default output.
inline constexpr std::string_view genre_sortie_audio = "pulse_output_capture";

// Whether GetInputList names an input `nom` exactly. A failed request fails with its text and a reply
// without an `inputs` array with "Réponse GetInputList invalide": neither reads as an absent input.
asio::awaitable<Resultat<bool>> entree_existe(ObsClient& client, std::string nom);

// The settings that point an audio output capture at the program's own sound output; none (the default
// output) when the program has no output of its own.
Json reglages_son_programme();

enum class IssueSortieAudio {
    creee,     // a new input, enabled in the scene
    reprise,   // the input an earlier run left, already in the scene
    replacee,  // that input, given an item in the scene again (it had been removed, or lives elsewhere)
};

// Makes sure OBS has an input `nom` that plays in `scene`: an audio output capture created there with
// `reglages` when OBS has no input of that name; otherwise the input as it is, its settings updated with
// `reglages` (when there are any), and an item added to `scene` when it has none there.
asio::awaitable<Resultat<IssueSortieAudio>> assurer_sortie_audio(ObsClient& client, std::string scene, std::string nom,
                                                                 Json reglages = Json::object());

// SetInputVolume of `nom` to `volume` bounded to 0..1 (the multiplier); answers the bounded volume.
asio::awaitable<Resultat<double>> regler_volume(ObsClient& client, std::string nom, double volume);

// The elements of GetInputList's `inputs` whose `inputKind` is the text `genre`, in OBS's order and as OBS
// wrote them; a missing or non-array `inputs` gives an empty array. A failed request fails with its text.
asio::awaitable<Resultat<std::vector<EntreeListee>>> entrees_du_genre(ObsClient& client, std::string genre);

}  // namespace obs
