#include "lib/fils_detaches.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"

namespace {

struct Compteur {
    std::mutex mutex;
    std::condition_variable fin;
    int vivants = 0;
    std::vector<void (*)()> demandes_arret;
};

// Never destroyed: threads still running while the statics go away keep a valid counter.
Compteur& compteur() {
    static Compteur* c = new Compteur;
    return *c;
}

}  // namespace

Resultat<void> lancer_fil_detache(std::string nom, std::function<void()> corps) {
    auto& c = compteur();
    {
        std::lock_guard verrou(c.mutex);
        ++c.vivants;
    }
    try {
        // Named before it is let go: whoever started it sees the name at once.
        const std::string nom_court = nom.substr(0, 15);
        std::thread fil([nom = std::move(nom), corps = std::move(corps)] {
            // An exception must not end the whole process from a thread nobody waits for.
            try {
                corps();
            } catch (const std::exception& e) {
                journal::erreur(journal::cible_racine, "[App] Fil {} arrêté par une exception : {}", nom, e.what());
            } catch (...) {
                journal::erreur(journal::cible_racine, "[App] Fil {} arrêté par une exception", nom);
            }
            auto& c = compteur();
            std::lock_guard verrou(c.mutex);
            --c.vivants;
            c.fin.notify_all();
        });
        pthread_setname_np(fil.native_handle(), nom_court.c_str());
        fil.detach();
    } catch (const std::system_error& e) {
        std::lock_guard verrou(c.mutex);
        --c.vivants;
        return echec(texte_erreur(e.code()));
    }
    return {};
}

bool attendre_fils_detaches(std::chrono::milliseconds delai) {
    auto& c = compteur();
    std::unique_lock verrou(c.mutex);
    return c.fin.wait_for(verrou, delai, [&] { return c.vivants == 0; });
}

namespace {

void a_la_sortie() {
    auto& c = compteur();
    std::vector<void (*)()> demandes;
    {
        std::lock_guard verrou(c.mutex);
        demandes = c.demandes_arret;
    }
    for (auto* demande : demandes) demande();
    attendre_fils_detaches(std::chrono::milliseconds(250));
}

}  // namespace

void arreter_a_la_sortie(void (*demande)()) {
    auto& c = compteur();
    std::lock_guard verrou(c.mutex);
    if (std::ranges::find(c.demandes_arret, demande) != c.demandes_arret.end()) return;
    if (c.demandes_arret.empty()) std::atexit(&a_la_sortie);
    c.demandes_arret.push_back(demande);
}
