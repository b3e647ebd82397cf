#include "plateforme/affichage_x11.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdint>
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

struct Connexion {
    std::string nom;  // the DISPLAY it was opened for
    std::unique_ptr<AffichageX11> affichage;
    int operation_xi = 0;
    bool xinput = false;  // XInput 2.2 raw events can be had
    std::string erreur;   // why this display cannot serve the reader
};

// What each reader keeps for the life of the process.
struct Lecteur {
    std::timed_mutex pret;  // held by the borrower
    Connexion* connexion = nullptr;  // under creation()
};

Lecteur& lecteur(LecteurX11 quel) {
    static auto* lecteurs = new Lecteur[2];  // never destroyed, like the connections
    return lecteurs[quel == LecteurX11::clavier ? 0 : 1];
}

// One for both readers: libXi sets itself up without a lock at its first use, so two threads must not
// make their first XInput calls at once.
std::mutex& creation() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

Resultat<Connexion*> connexion(LecteurX11 quel) {
    auto& l = lecteur(quel);
    std::lock_guard verrou(creation());
    // A connection whose server went away, or to another display than DISPLAY names now, is left as it
    // is (see the header) and replaced.
    const char* nom = std::getenv("DISPLAY");
    if (l.connexion && !l.connexion->affichage->perdu() && nom && l.connexion->nom == nom) {
        // A server that went away unnoticed shows itself on this round trip.
        XSync(l.connexion->affichage->affichage(), False);
        if (!l.connexion->affichage->perdu()) return l.connexion;
    }
    auto affichage = AffichageX11::ouvrir();
    if (!affichage) return echec(std::move(affichage.error()));
    auto* nouvelle = new Connexion{.nom = nom, .affichage = std::move(*affichage)};
    Display* d = nouvelle->affichage->affichage();
    int evenement = 0, erreur = 0, majeure = 2, mineure = 2;
    // XInput 2 events travel as generic events: a server without that extension never delivers them.
    // From 2.1 on, raw events also come while another program grabs the device (a game often does).
    nouvelle->xinput = XQueryExtension(d, "Generic Event Extension", &evenement, &evenement, &erreur) &&
                       XQueryExtension(d, "XInputExtension", &nouvelle->operation_xi, &evenement, &erreur) &&
                       XIQueryVersion(d, &majeure, &mineure) == Success && (majeure > 2 || (majeure == 2 && mineure >= 2));
    if (quel == LecteurX11::souris && !nouvelle->xinput) {
        nouvelle->erreur = "extension XInput 2.2 absente de l'affichage X11";
    } else if (int op = 0, ev = 0, er = 0, ma = XkbMajorVersion, mi = XkbMinorVersion;
               quel == LecteurX11::clavier && !XkbQueryExtension(d, &op, &ev, &er, &ma, &mi)) {
        nouvelle->erreur = "extension XKB absente de l'affichage X11";
    }
    // The connection replaced stays reachable: it is never closed (see the header), and a display that
    // changes again and again (each test's own server) would otherwise leave one unreachable each time.
    if (l.connexion) {
        static auto* remplacees = new std::vector<Connexion*>;
        remplacees->push_back(l.connexion);
    }
    l.connexion = nouvelle;
    return l.connexion;
}

void selectionner(Display* d, std::span<const int> evenements) {
    unsigned char masque[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int e : evenements) XISetMask(masque, e);
    XIEventMask selection{.deviceid = XIAllMasterDevices, .mask_len = sizeof masque, .mask = masque};
    XISelectEvents(d, DefaultRootWindow(d), &selection, 1);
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

struct PretX11::Pret {
    LecteurX11 lecteur;
    std::unique_lock<std::timed_mutex> exclusivite;
    Connexion* connexion = nullptr;

    ~Pret() {
        if (!connexion || !connexion->xinput || connexion->affichage->perdu()) return;
        // Between two borrowers the server sends nothing that would pile up unread.
        selectionner(connexion->affichage->affichage(), {});
        XFlush(connexion->affichage->affichage());
    }
};

Resultat<void> PretX11::verifier(LecteurX11 quel) {
    auto c = connexion(quel);
    if (!c) return echec(std::move(c.error()));
    if (!(*c)->erreur.empty()) return echec((*c)->erreur);
    return {};
}

Resultat<PretX11> PretX11::emprunter(LecteurX11 quel, std::span<const int> evenements) {
    std::unique_lock exclusivite(lecteur(quel).pret, std::defer_lock);
    if (!exclusivite.try_lock_for(std::chrono::seconds(2))) return echec("affichage X11 occupé par un autre fil");
    auto c = connexion(quel);
    if (!c) return echec(std::move(c.error()));
    if (!(*c)->erreur.empty()) return echec((*c)->erreur);
    Display* d = (*c)->affichage->affichage();
    if ((*c)->xinput) selectionner(d, evenements);
    // What the previous borrower left unread is not news.
    XSync(d, True);
    return PretX11(std::make_unique<Pret>(quel, std::move(exclusivite), *c));
}

PretX11::PretX11(std::unique_ptr<Pret> pret) : pret_(std::move(pret)) {}
PretX11::PretX11(PretX11&&) noexcept = default;
PretX11& PretX11::operator=(PretX11&&) noexcept = default;
PretX11::~PretX11() = default;

Display* PretX11::affichage() const { return pret_->connexion->affichage->affichage(); }
int PretX11::operation_xi() const { return pret_->connexion->operation_xi; }
bool PretX11::xinput() const { return pret_->connexion->xinput; }
bool PretX11::perdu() const { return pret_->connexion->affichage->perdu(); }

void PretX11::attendre(AttenteFil& attente, Horloge::time_point echeance) {
    Display* d = affichage();
    // Events Xlib has already read from the connection no longer show on it.
    if (perdu() || XPending(d) > 0) return;
    attente.attendre_jusqua(echeance, ConnectionNumber(d));
}

}  // namespace plateforme
