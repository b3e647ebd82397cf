#include "features/input_viewer/capture.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "capture_clavier/moteur.hpp"
#include "features/input_viewer/manettes.hpp"
#include "features/input_viewer/subscriber_input_viewer.hpp"
#include "hote/app_handle.hpp"
#include "lib/fil_possede.hpp"
#include "lib/journal.hpp"
#include "plateforme/souris_x11.hpp"

namespace input_viewer {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::input_viewer";
// The pointer position is read when the mouse moved, at most once a frame (the overlay shows no more),
// and every 100 ms in any case: a pointer moved by a program (a warp, a synthetic move) makes no raw
// event. Button events are sent at once.
constexpr auto periode_position = std::chrono::milliseconds(16);
constexpr auto periode_secours = std::chrono::milliseconds(100);

struct EtatViewer {
    std::mutex mutex;  // the handle, the subscriber, the running capture, its start and stop
    std::shared_ptr<AppHandle> app;
    std::shared_ptr<SubscriberInputViewer> subscriber;
    std::shared_ptr<Capture> courante;  // null while inactive

    std::mutex mutex_boutons;
    BoutonsSouris boutons;  // last known state of the three buttons

    // The threads of the running capture and of stopped ones not joined yet (under `mutex`): whoever
    // stops or starts a capture joins them, outside the lock (they take it), and so does the exit.
    std::vector<FilPossede> fils;
};

// Never destroyed: the exit joins its threads, which read it until they end.
EtatViewer& etat() {
    static auto* e = new EtatViewer;
    return *e;
}

// Under the lock: the running capture is no longer the running one, and its threads' waits end at once.
void arreter_courante(EtatViewer& e) {
    const auto capture = std::exchange(e.courante, nullptr);
    if (!capture) return;
    capture->souris.arreter();
    capture->manettes.arreter();
}

// Joins the threads of stopped captures (never the calling one, left for the next call).
void joindre_threads_arretes() {
    auto& e = etat();
    std::vector<FilPossede> fils;
    {
        std::lock_guard verrou(e.mutex);
        if (e.courante) return;
        fils = std::move(e.fils);
    }
    joindre_autres(fils);
    std::lock_guard verrou(e.mutex);
    for (auto& fil : fils) e.fils.push_back(std::move(fil));
}

void arreter_a_la_sortie() {
    {
        auto& e = etat();
        std::lock_guard verrou(e.mutex);
        arreter_courante(e);
    }
    joindre_threads_arretes();
}

BoutonsSouris lire_boutons() {
    auto& e = etat();
    std::lock_guard verrou(e.mutex_boutons);
    return e.boutons;
}

void ecrire_boutons(const BoutonsSouris& boutons) {
    auto& e = etat();
    std::lock_guard verrou(e.mutex_boutons);
    e.boutons = boutons;
}

void appliquer(BoutonsSouris& boutons, const plateforme::BoutonSourisX11& evenement) {
    switch (evenement.bouton) {
        case 1: boutons.gauche = evenement.enfonce; break;
        case 2: boutons.milieu = evenement.enfonce; break;
        case 3: boutons.droite = evenement.enfonce; break;
        default: break;  // wheel and side buttons leave the three buttons as they are
    }
}

void thread_hook_souris(const std::shared_ptr<Capture>& capture) {
    auto& attente = capture->souris;
    const Horloge& horloge = attente.horloge();
    auto souris = plateforme::SourisX11::ouvrir();
    if (!souris) {
        journal::erreur(cible, "[InputViewer] Échec installation hook souris X11");
        journal::debug(cible, "[InputViewer] Souris : {}", souris.error());
        return;
    }
    journal::info(cible, "[InputViewer] Hook souris X11 installé");
    // Buttons released while no capture ran would otherwise show as held until their next release.
    std::optional<plateforme::PointeurX11> pointeur;
    if (auto lu = souris->pointeur()) {
        pointeur = *lu;
        ecrire_boutons({lu->gauche, lu->milieu, lu->droite});
    }
    const auto emettre = [&](const BoutonsSouris& boutons) {
        const EtatSouris etat_souris{boutons, pointeur ? pointeur->x : 0, pointeur ? pointeur->y : 0};
        emettre_si_courant(*capture, evenement_souris, etat_souris);
    };
    auto derniere_lecture = horloge.maintenant();
    bool bouge = false;
    while (!attente.arrete() && !souris->perdue()) {
        const auto echeance = derniere_lecture + (bouge ? periode_position : periode_secours);
        // While the mouse moves its device sends hundreds of events a second: they are collected once a
        // frame rather than waking the thread for each (a click then waits at most that frame).
        if (bouge && attente.attendre_jusqua(echeance) == AttenteFil::Issue::arret) break;
        const auto lecture = souris->attendre(attente, echeance);
        if (attente.arrete()) break;
        for (const auto& evenement : lecture.boutons) {
            // One notch of the wheel is one press and one release: one event.
            if (evenement.bouton >= 4 && evenement.bouton <= 7 && !evenement.enfonce) continue;
            auto boutons = lire_boutons();
            appliquer(boutons, evenement);
            if (auto lu = souris->pointeur()) pointeur = *lu;
            emettre(boutons);
            ecrire_boutons(boutons);
        }
        bouge = bouge || lecture.mouvement;
        if (horloge.maintenant() < derniere_lecture + (bouge ? periode_position : periode_secours)) continue;
        derniere_lecture = horloge.maintenant();
        bouge = false;
        if (auto lu = souris->pointeur(); lu && (!pointeur || lu->x != pointeur->x || lu->y != pointeur->y)) {
            pointeur = *lu;
            emettre(lire_boutons());
        }
    }
    if (souris->perdue()) journal::erreur(cible, "[InputViewer] Connexion à l'affichage X11 perdue (souris)");
    journal::info(cible, "[InputViewer] Hook souris X11 désinstallé");
}

}  // namespace

void emettre_si_courant(const Capture& capture, std::string_view evenement, const Json& charge) {
    auto& e = etat();
    // Under the lock: once a stop has returned, no thread of the stopped capture emits any more.
    std::lock_guard verrou(e.mutex);
    if (e.app && e.courante.get() == &capture) e.app->emettre(evenement, charge);
}

Resultat<void> input_viewer_demarrer(std::shared_ptr<AppHandle> app) { return demarrer_capture(std::move(app), horloge_systeme()); }

Resultat<void> demarrer_capture(std::shared_ptr<AppHandle> app, std::shared_ptr<Horloge> horloge) {
    auto& e = etat();
    // The threads of the capture stopped last end before a new one reads the devices.
    joindre_threads_arretes();
    auto capture = std::make_shared<Capture>(horloge);
    {
        std::lock_guard verrou(e.mutex);
        if (e.courante) return {};
        e.app = app;
        e.courante = capture;
    }
    journal::info(cible, "[InputViewer] Démarrage capture globale");
    auto subscriber = std::make_shared<SubscriberInputViewer>(capture);
    if (auto enregistre = capture_clavier::enregistrer_subscriber(app, subscriber, horloge); !enregistre) {
        {
            std::lock_guard verrou(e.mutex);
            arreter_courante(e);
            e.app.reset();
        }
        return echec(std::move(enregistre.error()));
    }
    {
        std::lock_guard verrou(e.mutex);
        e.subscriber = subscriber;
    }
    journal::info(cible, "[InputViewer] Subscriber clavier enregistré auprès du moteur capture_clavier");
    joindre_a_la_sortie(&arreter_a_la_sortie);
    for (const auto& [nom, corps] : {std::pair{"qiv-souris", &thread_hook_souris}, {"qiv-manettes", &thread_manettes}}) {
        auto lance = FilPossede::lancer(nom, [corps, capture] { corps(capture); });
        if (!lance) {
            input_viewer_arreter();
            return echec("Capture : création du thread " + std::string(nom) + " impossible : " + lance.error());
        }
        std::lock_guard verrou(e.mutex);
        e.fils.push_back(std::move(*lance));
    }
    return {};
}

Resultat<void> input_viewer_arreter() {
    auto& e = etat();
    std::shared_ptr<SubscriberInputViewer> subscriber;
    {
        std::lock_guard verrou(e.mutex);
        if (!e.courante) return {};
        arreter_courante(e);
        subscriber = std::move(e.subscriber);
    }
    journal::info(cible, "[InputViewer] Arrêt capture globale");
    if (subscriber) {
        (void)capture_clavier::desenregistrer_subscriber(subscriber);
        journal::info(cible, "[InputViewer] Subscriber clavier désenregistré du moteur capture_clavier");
    }
    {
        std::lock_guard verrou(e.mutex);
        e.app.reset();
    }
    joindre_threads_arretes();
    return {};
}

}  // namespace input_viewer
