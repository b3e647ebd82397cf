#pragma once
// The global mouse as the X server sees it, whatever window has the focus; nothing is grabbed. Button
// presses and releases come as XInput 2 raw events (the wheel is buttons 4 to 7, the side buttons 8
// and 9), and so does the news that the mouse moved; the pointer position is read on demand. One reader
// at a time: opening waits (bounded) until the previous reader is closed (see affichage_x11.hpp).

#include <memory>
#include <string>
#include <vector>

#include "lib/attente_fil.hpp"
#include "lib/resultat.hpp"

namespace plateforme {

struct BoutonSourisX11 {
    unsigned bouton = 0;  // 1 left, 2 middle, 3 right, 4 to 7 wheel, 8 and 9 side buttons
    bool enfonce = false;
};

struct PointeurX11 {
    int x = 0;  // screen coordinates of the root window
    int y = 0;
    bool gauche = false;  // buttons held, from the pointer's own state
    bool milieu = false;
    bool droite = false;

    bool operator==(const PointeurX11&) const = default;
};

class SourisX11 {
public:
    // Fails without a display, or when the server lacks XInput 2.2 (or the generic events it rides on).
    static Resultat<SourisX11> ouvrir();

    SourisX11(SourisX11&&) noexcept;
    SourisX11& operator=(SourisX11&&) noexcept;
    ~SourisX11();

    struct Lecture {
        std::vector<BoutonSourisX11> boutons;  // in order
        bool mouvement = false;                 // the device moved (the pointer may have)
    };
    // What arrives until `echeance` by the clock of `attente`; returns as soon as something is there, or
    // at a wake-up or stop of `attente`.
    Lecture attendre(AttenteFil& attente, Horloge::time_point echeance);
    Resultat<PointeurX11> pointeur();
    bool perdue() const;

private:
    struct Connexion;
    explicit SourisX11(std::unique_ptr<Connexion> connexion);
    std::unique_ptr<Connexion> connexion_;
};

}  // namespace plateforme
