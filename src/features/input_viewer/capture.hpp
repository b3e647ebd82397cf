#pragma once
// The input viewer's global capture: keyboard (a subscriber on the keyboard engine), mouse and gamepad
// (a thread each), started and stopped by the page. Each start makes a capture of its own, which its
// threads wait through and its subscriber speaks for; its stop ends their waits at once, and nothing of
// an earlier capture ever speaks for a later one, so a quick stop and start leaves exactly one set of
// threads and one subscriber.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/attente_fil.hpp"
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

// One capture, from its start to its stop: the waits of its two threads, which its stop ends.
struct Capture {
    explicit Capture(const std::shared_ptr<Horloge>& horloge) : souris(horloge), manettes(horloge) {}
    AttenteFil souris;
    AttenteFil manettes;
};

// Starts the capture unless it runs (null then, with nothing logged). Fails with the keyboard
// engine's text (no display) or when a thread cannot be started; nothing stays started then.
Resultat<void> input_viewer_demarrer(std::shared_ptr<AppHandle> app);
// The same, with the clock whose time every wait of the capture reads.
Resultat<void> demarrer_capture(std::shared_ptr<AppHandle> app, std::shared_ptr<Horloge> horloge);
// Stops the capture; null also when it was not running.
Resultat<void> input_viewer_arreter();

// Emits to every window while `capture` is the running one; nothing once it has been stopped.
void emettre_si_courant(const Capture& capture, std::string_view evenement, const Json& charge);
template <class Charge>
void emettre_si_courant(const Capture& capture, const contrat::Evenement<Charge>& evenement, const Charge& charge) {
    emettre_si_courant(capture, evenement.nom, contrat::json_de(charge));
}

}  // namespace input_viewer
