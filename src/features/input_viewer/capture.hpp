#pragma once
// The input viewer's global capture: keyboard (a subscriber on the keyboard engine), mouse and gamepad
// (a thread each), started and stopped by the page. Every capture has a generation number; threads
// and subscribers of an earlier capture end by themselves and never speak for a later one, so a quick
// stop and start leaves exactly one set of threads and one subscriber.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;

namespace input_viewer {

inline constexpr std::string_view evenement_clavier = "input-viewer:clavier";
inline constexpr std::string_view evenement_souris = "input-viewer:souris";
inline constexpr std::string_view evenement_manette = "input-viewer:manette";

struct BoutonsSouris {
    bool gauche = false;
    bool milieu = false;
    bool droite = false;
};

// The payload of "input-viewer:souris": {boutons: {gauche, milieu, droite}, x, y}.
struct EtatSouris {
    BoutonsSouris boutons;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
Json vers_json(const EtatSouris& etat);

// Starts the capture unless it runs (null then, with nothing logged). Fails with the keyboard
// engine's text (no display) or when a thread cannot be started; nothing stays started then.
Resultat<Json> input_viewer_demarrer(std::shared_ptr<AppHandle> app);
// Stops the capture; null also when it was not running.
Resultat<Json> input_viewer_arreter();

// True while `generation` is the running capture.
bool capture_courante(std::uint64_t generation);
// Waits `delai`, or less when that capture stops; true when it still runs.
bool attendre_pendant_capture(std::uint64_t generation, std::chrono::milliseconds delai);
// Emits to every window when `generation` is still the running capture; nothing otherwise.
void emettre_si_courant(std::uint64_t generation, std::string_view evenement, const Json& charge);

}  // namespace input_viewer
