#include "plateforme/affichage_x11.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace plateforme {

namespace {

// Xlib's handler of a lost connection is process-wide and ends the process. Ours lets our own
// connections fail (their exit handler marks them lost) and hands any other display (the toolkit's)
// to the handler that was there before.
struct Perte {
    std::mutex mutex;
    std::vector<Display*> nos_affichages;
    XIOErrorHandler precedent = nullptr;
};

Perte& perte() {
    static auto* p = new Perte;  // never destroyed: a connection may be lost during the exit
    return *p;
}

int sur_perte_globale(Display* affichage) {
    auto& p = perte();
    XIOErrorHandler precedent = nullptr;
    {
        std::lock_guard verrou(p.mutex);
        if (std::ranges::find(p.nos_affichages, affichage) != p.nos_affichages.end()) return 0;
        precedent = p.precedent;
    }
    if (precedent) return precedent(affichage);
    std::exit(1);
}

}  // namespace

Resultat<std::unique_ptr<AffichageX11>> AffichageX11::ouvrir() {
    const char* nom = std::getenv("DISPLAY");
    if (nom == nullptr || *nom == '\0') return echec("aucun affichage X11 (DISPLAY non défini)");
    static std::once_flag installation;
    std::call_once(installation, [] { perte().precedent = XSetIOErrorHandler(&sur_perte_globale); });
    Display* affichage = XOpenDisplay(nom);
    if (affichage == nullptr) return echec("impossible d'ouvrir l'affichage X11 " + std::string(nom));
    return std::unique_ptr<AffichageX11>(new AffichageX11(affichage));
}

AffichageX11::AffichageX11(Display* affichage) : affichage_(affichage) {
    {
        auto& p = perte();
        std::lock_guard verrou(p.mutex);
        p.nos_affichages.push_back(affichage_);
    }
    XSetIOErrorExitHandler(affichage_, &AffichageX11::sur_perte, this);
}

AffichageX11::~AffichageX11() {
    XCloseDisplay(affichage_);
    auto& p = perte();
    std::lock_guard verrou(p.mutex);
    std::erase(p.nos_affichages, affichage_);
}

void AffichageX11::sur_perte(Display*, void* moi) { static_cast<AffichageX11*>(moi)->perdu_ = true; }

}  // namespace plateforme
