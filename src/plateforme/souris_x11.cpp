#include "plateforme/souris_x11.hpp"

#include <X11/extensions/XInput2.h>

#include "plateforme/affichage_x11.hpp"

namespace plateforme {

struct SourisX11::Connexion {
    PretX11 pret;
};

Resultat<SourisX11> SourisX11::ouvrir() {
    constexpr int evenements[] = {XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion};
    auto pret = PretX11::emprunter(LecteurX11::souris, evenements);
    if (!pret) return echec(std::move(pret.error()));
    return SourisX11(std::make_unique<Connexion>(std::move(*pret)));
}

SourisX11::SourisX11(std::unique_ptr<Connexion> connexion) : connexion_(std::move(connexion)) {}
SourisX11::SourisX11(SourisX11&&) noexcept = default;
SourisX11& SourisX11::operator=(SourisX11&&) noexcept = default;
SourisX11::~SourisX11() = default;

SourisX11::Lecture SourisX11::attendre(AttenteFil& attente, Horloge::time_point echeance) {
    auto& pret = connexion_->pret;
    Display* d = pret.affichage();
    pret.attendre(attente, echeance);
    Lecture lecture;
    while (!pret.perdu() && XPending(d) > 0) {
        XEvent evenement;
        XNextEvent(d, &evenement);
        XGenericEventCookie& cookie = evenement.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != pret.operation_xi()) continue;
        if (cookie.evtype == XI_RawMotion) {
            lecture.mouvement = true;  // the values themselves are not needed
            continue;
        }
        if (!XGetEventData(d, &cookie)) continue;
        if (cookie.evtype == XI_RawButtonPress || cookie.evtype == XI_RawButtonRelease) {
            const auto* brut = static_cast<const XIRawEvent*>(cookie.data);
            lecture.boutons.push_back({static_cast<unsigned>(brut->detail), cookie.evtype == XI_RawButtonPress});
        }
        XFreeEventData(d, &cookie);
    }
    return lecture;
}

Resultat<PointeurX11> SourisX11::pointeur() {
    auto& pret = connexion_->pret;
    Display* d = pret.affichage();
    Window racine = 0, enfant = 0;
    int x = 0, y = 0, x_fenetre = 0, y_fenetre = 0;
    unsigned masque = 0;
    const bool lu = XQueryPointer(d, DefaultRootWindow(d), &racine, &enfant, &x, &y, &x_fenetre, &y_fenetre, &masque);
    if (pret.perdu()) return echec("connexion à l'affichage X11 perdue");
    // A pointer on another screen of the display reads as not on ours: its last place is kept.
    if (!lu) return echec("pointeur hors de l'écran");
    return PointeurX11{x, y, (masque & Button1Mask) != 0, (masque & Button2Mask) != 0, (masque & Button3Mask) != 0};
}

bool SourisX11::perdue() const { return connexion_->pret.perdu(); }

}  // namespace plateforme
