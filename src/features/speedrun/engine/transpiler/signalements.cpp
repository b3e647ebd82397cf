#include "features/speedrun/engine/transpiler/signalements.hpp"

namespace speedrun::transpiler {
namespace {

thread_local Signalements* courant = nullptr;

}  // namespace

Signalements::Signalements() : precedent_(courant) { courant = this; }

Signalements::~Signalements() { courant = precedent_; }

void signaler(std::string texte) {
    if (courant) courant->textes_.push_back(std::move(texte));
}

}  // namespace speedrun::transpiler
