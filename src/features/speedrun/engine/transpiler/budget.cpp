#include "features/speedrun/engine/transpiler/budget.hpp"

namespace speedrun::transpiler {
namespace {

thread_local std::size_t restant = 0;
thread_local bool actif = false;

}  // namespace

BudgetTravail::BudgetTravail(std::size_t limite) : precedent_(restant), actif_precedent_(actif) {
    restant = limite;
    actif = true;
}

BudgetTravail::~BudgetTravail() {
    restant = precedent_;
    actif = actif_precedent_;
}

void depenser(std::size_t octets) {
    if (!actif) return;
    if (octets > restant) {
        restant = 0;
        throw TravailEpuise{};
    }
    restant -= octets;
}

std::size_t budget_pour(std::size_t taille) {
    // Real scripts use a few times their size; the margin keeps every sane script far from the limit
    // while a quadratic blow-up on a hostile one stops within a fraction of a second.
    constexpr std::size_t par_octet = 64;
    constexpr std::size_t socle = std::size_t{16} << 20;
    return socle + par_octet * taille;
}

}  // namespace speedrun::transpiler
