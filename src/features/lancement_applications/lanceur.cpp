#include "features/lancement_applications/lanceur.hpp"

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "plateforme/entrees_bureau.hpp"

namespace lancement_applications {

namespace {

struct Etat {
    std::mutex mutex;
    std::set<std::string> autorisees;
    std::optional<Lancement> dernier;
};

Etat& etat() {
    static Etat e;
    return e;
}

}  // namespace

void autoriser_applications(const std::vector<ApplicationWindows>& liste) {
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    for (const auto& a : liste) e.autorisees.insert(a.chemin);
}

Resultat<pid_t> lancer(const std::string& chemin, std::shared_ptr<Horloge> horloge) {
    {
        auto& e = etat();
        std::lock_guard verrou(e.mutex);
        if (!e.autorisees.contains(chemin)) {
            return echec(fmt::format("Impossible de lancer '{}' : application absente de la liste", chemin));
        }
    }
    auto pid = plateforme::lancer_entree_bureau(chemin);
    if (!pid) return echec(fmt::format("Impossible de lancer '{}' : {}", chemin, pid.error()));
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    const auto instant = horloge->maintenant();
    e.dernier = Lancement{*pid, std::move(horloge), instant};
    return *pid;
}

std::optional<Lancement> prendre_dernier_lancement(std::chrono::seconds age_max) {
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    auto dernier = std::exchange(e.dernier, std::nullopt);
    if (dernier && dernier->horloge->maintenant() - dernier->instant > age_max) return std::nullopt;
    return dernier;
}

}  // namespace lancement_applications
