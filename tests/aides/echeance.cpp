#include "aides/echeance.hpp"

#include <algorithm>
#include <fstream>
#include <sched.h>
#include <string>

namespace aides {
namespace {

int coeurs_utilisables() {
    cpu_set_t ensemble;
    CPU_ZERO(&ensemble);
    if (sched_getaffinity(0, sizeof ensemble, &ensemble) != 0) return 1;
    return std::max(1, CPU_COUNT(&ensemble));
}

// The fourth field of /proc/loadavg, "ready/total": the tasks ready to run at this instant.
int taches_pretes() {
    std::ifstream fichier("/proc/loadavg");
    std::string un, cinq, quinze, taches;
    if (!(fichier >> un >> cinq >> quinze >> taches)) return 0;
    try {
        return std::stoi(taches.substr(0, taches.find('/')));
    } catch (...) {
        return 0;
    }
}

}  // namespace

double facteur_charge() {
    static const int coeurs = coeurs_utilisables();
    const double facteur = static_cast<double>(taches_pretes() - 1) / coeurs;
    return std::clamp(facteur, 1.0, facteur_charge_max);
}

Echeance::Echeance(std::chrono::milliseconds delai) : delai_(delai), dernier_(std::chrono::steady_clock::now()) {}

bool Echeance::depassee() {
    const auto maintenant = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::milli> ecoule = maintenant - dernier_;
    dernier_ = maintenant;
    compte_ms_ += ecoule.count() / facteur_charge();
    return compte_ms_ >= static_cast<double>(delai_.count());
}

}  // namespace aides
