#include "lib/fil_possede.hpp"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <algorithm>
#include <mutex>
#include <system_error>

#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"

Resultat<FilPossede> FilPossede::lancer(std::string nom, std::function<void()> corps) {
    const std::string nom_court = nom.substr(0, 15);
    try {
        std::thread fil([nom = std::move(nom), corps = std::move(corps)] {
            try {
                corps();
            } catch (const std::exception& e) {
                journal::erreur(journal::cible_racine, "[App] Fil {} arrêté par une exception : {}", nom, e.what());
            } catch (...) {
                journal::erreur(journal::cible_racine, "[App] Fil {} arrêté par une exception", nom);
            }
        });
        pthread_setname_np(fil.native_handle(), nom_court.c_str());
        return FilPossede(std::move(fil));
    } catch (const std::system_error& e) {
        return echec(texte_erreur(e.code()));
    }
}

FilPossede& FilPossede::operator=(FilPossede&& autre) noexcept {
    if (this != &autre) {
        joindre();
        fil_ = std::move(autre.fil_);
    }
    return *this;
}

void FilPossede::joindre() {
    if (!fil_.joinable()) return;
    if (fil_.get_id() == std::this_thread::get_id()) {
        // Its owner was released by the thread itself: whatever it does next would touch freed memory.
        std::fputs("qiv: un fil attend sa propre fin (faute de programmation)\n", stderr);
        std::abort();
    }
    fil_.join();
}

void joindre_autres(std::vector<FilPossede>& fils) {
    std::vector<FilPossede> garde;
    for (auto& fil : fils) {
        if (fil.est_courant()) garde.push_back(std::move(fil));
        else fil.joindre();
    }
    fils = std::move(garde);
}

namespace {

struct ArretsALaSortie {
    std::mutex mutex;
    std::vector<void (*)()> arrets;
};

// Never destroyed: the exit handler reads it after the other statics may be gone.
ArretsALaSortie& arrets_a_la_sortie() {
    static auto* a = new ArretsALaSortie;
    return *a;
}

void a_la_sortie() {
    auto& a = arrets_a_la_sortie();
    std::vector<void (*)()> arrets;
    {
        std::lock_guard verrou(a.mutex);
        arrets = a.arrets;
    }
    // The last registered first, like the statics.
    for (auto it = arrets.rbegin(); it != arrets.rend(); ++it) (*it)();
}

}  // namespace

void joindre_a_la_sortie(void (*arret)()) {
    auto& a = arrets_a_la_sortie();
    std::lock_guard verrou(a.mutex);
    if (std::ranges::find(a.arrets, arret) != a.arrets.end()) return;
    if (a.arrets.empty()) std::atexit(&a_la_sortie);
    a.arrets.push_back(arret);
}
