#include "plateforme/souris_x11.hpp"

#include <X11/extensions/XInput2.h>

#include <mutex>
#include <poll.h>

#include "plateforme/affichage_x11.hpp"

namespace plateforme {

namespace {

// One connection for the life of the process, lent to one reader at a time. libXi keeps a global list
// of the displays it knows, read without a lock by every XInput call of every thread (the toolkit's
// included); closing a display frees its entry under such a reader. So this connection is never closed.
struct ConnexionSouris {
    std::unique_ptr<AffichageX11> affichage;
    int operation_xi = 0;
    std::string erreur;  // why XInput 2 cannot be used on this display
};

std::timed_mutex& exclusif() {
    static auto* mutex = new std::timed_mutex;
    return *mutex;
}

ConnexionSouris*& connexion_partagee() {  // under exclusif()
    static ConnexionSouris* connexion = nullptr;
    return connexion;
}

Resultat<ConnexionSouris*> connexion() {
    auto*& partagee = connexion_partagee();
    // A connection whose server went away is left as it is (see above) and replaced.
    if (partagee && !partagee->affichage->perdu()) return partagee;
    auto affichage = AffichageX11::ouvrir();
    if (!affichage) return echec(std::move(affichage.error()));
    auto* nouvelle = new ConnexionSouris{.affichage = std::move(*affichage)};
    Display* d = nouvelle->affichage->affichage();
    int evenement = 0, erreur = 0, majeure = 2, mineure = 0;
    // XInput 2 events travel as generic events: a server without that extension never delivers them.
    if (!XQueryExtension(d, "Generic Event Extension", &evenement, &evenement, &erreur) ||
        !XQueryExtension(d, "XInputExtension", &nouvelle->operation_xi, &evenement, &erreur) ||
        XIQueryVersion(d, &majeure, &mineure) != Success || majeure < 2) {
        nouvelle->erreur = "extension XInput 2 absente de l'affichage X11";
    }
    partagee = nouvelle;
    return partagee;
}

void selectionner(Display* d, bool boutons) {
    unsigned char masque[XIMaskLen(XI_LASTEVENT)] = {};
    if (boutons) {
        XISetMask(masque, XI_RawButtonPress);
        XISetMask(masque, XI_RawButtonRelease);
    }
    XIEventMask selection{.deviceid = XIAllMasterDevices, .mask_len = sizeof masque, .mask = masque};
    XISelectEvents(d, DefaultRootWindow(d), &selection, 1);
}

}  // namespace

struct SourisX11::Connexion {
    std::unique_lock<std::timed_mutex> exclusivite;
    ConnexionSouris* partagee = nullptr;

    ~Connexion() {
        if (!partagee || partagee->affichage->perdu()) return;
        // Between two readers the server sends nothing that would pile up unread.
        selectionner(partagee->affichage->affichage(), false);
        XFlush(partagee->affichage->affichage());
    }
};

Resultat<SourisX11> SourisX11::ouvrir() {
    std::unique_lock exclusivite(exclusif(), std::defer_lock);
    if (!exclusivite.try_lock_for(std::chrono::seconds(2))) return echec("souris déjà lue par un autre fil");
    auto partagee = connexion();
    if (!partagee) return echec(std::move(partagee.error()));
    if (!(*partagee)->erreur.empty()) return echec((*partagee)->erreur);
    Display* d = (*partagee)->affichage->affichage();
    selectionner(d, true);
    // What the previous reader left unread is not news.
    XSync(d, True);
    auto lien = std::make_unique<Connexion>();
    lien->exclusivite = std::move(exclusivite);
    lien->partagee = *partagee;
    return SourisX11(std::move(lien));
}

SourisX11::SourisX11(std::unique_ptr<Connexion> connexion) : connexion_(std::move(connexion)) {}
SourisX11::SourisX11(SourisX11&&) noexcept = default;
SourisX11& SourisX11::operator=(SourisX11&&) noexcept = default;
SourisX11::~SourisX11() = default;

std::vector<BoutonSourisX11> SourisX11::attendre(std::chrono::milliseconds delai) {
    const auto& c = *connexion_->partagee;
    Display* d = c.affichage->affichage();
    std::vector<BoutonSourisX11> boutons;
    if (XPending(d) == 0 && !c.affichage->perdu()) {
        pollfd attente{.fd = ConnectionNumber(d), .events = POLLIN, .revents = 0};
        ::poll(&attente, 1, static_cast<int>(delai.count()));
    }
    while (!c.affichage->perdu() && XPending(d) > 0) {
        XEvent evenement;
        XNextEvent(d, &evenement);
        XGenericEventCookie& cookie = evenement.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != c.operation_xi) continue;
        if (!XGetEventData(d, &cookie)) continue;
        if (cookie.evtype == XI_RawButtonPress || cookie.evtype == XI_RawButtonRelease) {
            const auto* brut = static_cast<const XIRawEvent*>(cookie.data);
            boutons.push_back({static_cast<unsigned>(brut->detail), cookie.evtype == XI_RawButtonPress});
        }
        XFreeEventData(d, &cookie);
    }
    return boutons;
}

Resultat<PointeurX11> SourisX11::pointeur() {
    const auto& c = *connexion_->partagee;
    Display* d = c.affichage->affichage();
    Window racine = 0, enfant = 0;
    int x = 0, y = 0, x_fenetre = 0, y_fenetre = 0;
    unsigned masque = 0;
    const bool lu = XQueryPointer(d, DefaultRootWindow(d), &racine, &enfant, &x, &y, &x_fenetre, &y_fenetre, &masque);
    if (c.affichage->perdu()) return echec("connexion à l'affichage X11 perdue");
    // A pointer on another screen of the display reads as not on ours: its last place is kept.
    if (!lu) return echec("pointeur hors de l'écran");
    return PointeurX11{x, y, (masque & Button1Mask) != 0, (masque & Button2Mask) != 0, (masque & Button3Mask) != 0};
}

bool SourisX11::perdue() const { return connexion_->partagee->affichage->perdu(); }

}  // namespace plateforme
