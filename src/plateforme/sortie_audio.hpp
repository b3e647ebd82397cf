#pragma once
// The program's own sound output on the desktop's sound server (PulseAudio, or PipeWire through its
// PulseAudio service): a null sink that only the program plays into, looped back to the user's output so
// the streamer still hears it. OBS captures that sink's monitor, so the stream gets the dashboard's music
// and waiting-screen sound and nothing else of the desktop (the game, alerts, the browser).
//
// The program's processes reach the sink through PULSE_SINK, which the sound library of every stream
// they open reads: it is set before the web view's processes start. What the program loaded on the server
// is unloaded when it ends; a run that did not end cleanly (a crash, a restart) leaves it there, and the
// next start takes it back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/horloge.hpp"
#include "lib/resultat.hpp"

namespace plateforme {

inline constexpr std::string_view nom_sortie_audio = "qiv_dashboard";

struct SortieAudio {
    std::string puits;     // "qiv_dashboard"
    std::string moniteur;  // "qiv_dashboard.monitor": what OBS captures
    std::vector<std::uint32_t> modules;  // loaded (or taken back) by this run, unloaded at its end
};

// Connects to the user's sound server (never starts one) and makes sure the sink and its loop back to
// `sortie_utilisateur` (the server's default output when none) are there. Blocks for at most 3 s by
// `horloge` for each answer of the server: "le serveur de son ne répond pas" past it. Other errors: the
// server's or the connection's own text.
Resultat<SortieAudio> preparer_sortie_audio(std::optional<std::string> sortie_utilisateur = std::nullopt,
                                            Horloge& horloge = *horloge_systeme());

// Unloads the modules; what is already gone is no error.
void retirer_sortie_audio(const SortieAudio& sortie, Horloge& horloge = *horloge_systeme());

// The monitor OBS should capture for the program's sound: set once at start when the sink exists.
void definir_moniteur_programme(std::optional<std::string> moniteur);
std::optional<std::string> moniteur_programme();

}  // namespace plateforme
