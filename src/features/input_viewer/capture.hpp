#pragma once
// The input viewer's global capture: keyboard (a subscriber on the keyboard engine), mouse and gamepad
// (a thread each), started and stopped by the page. Every capture has a generation number; threads
// and subscribers of an earlier capture end by themselves and never speak for a later one, so a quick
// stop and start leaves exactly one set of threads and one subscriber.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/contrat/ecriture.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;

namespace input_viewer {

struct BoutonsSouris {
    bool gauche = false;
    bool milieu = false;
    bool droite = false;
};
BOOST_DESCRIBE_STRUCT(BoutonsSouris, (), (gauche, milieu, droite))

// The payload of "input-viewer:souris".
struct EtatSouris {
    BoutonsSouris boutons;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
BOOST_DESCRIBE_STRUCT(EtatSouris, (), (boutons, x, y))

enum class EtatTouche { down, up };
BOOST_DESCRIBE_ENUM(EtatTouche, down, up)

// The payload of "input-viewer:clavier": the key by its DOM `code` name.
struct EvenementTouche {
    std::string touche;
    EtatTouche etat = EtatTouche::up;
};
BOOST_DESCRIBE_STRUCT(EvenementTouche, (), (touche, etat))

inline constexpr contrat::Evenement<EvenementTouche> evenement_clavier{"input-viewer:clavier"};
inline constexpr contrat::Evenement<EtatSouris> evenement_souris{"input-viewer:souris"};

// Starts the capture unless it runs (null then, with nothing logged). Fails with the keyboard
// engine's text (no display) or when a thread cannot be started; nothing stays started then.
Resultat<void> input_viewer_demarrer(std::shared_ptr<AppHandle> app);
// Stops the capture; null also when it was not running.
Resultat<void> input_viewer_arreter();

// True while `generation` is the running capture.
bool capture_courante(std::uint64_t generation);
// Waits `delai`, or less when that capture stops; true when it still runs.
bool attendre_pendant_capture(std::uint64_t generation, std::chrono::milliseconds delai);
// Emits to every window when `generation` is still the running capture; nothing otherwise.
void emettre_si_courant(std::uint64_t generation, std::string_view evenement, const Json& charge);
template <class Charge>
void emettre_si_courant(std::uint64_t generation, const contrat::Evenement<Charge>& evenement, const Charge& charge) {
    emettre_si_courant(generation, evenement.nom, contrat::json_de(charge));
}

}  // namespace input_viewer
