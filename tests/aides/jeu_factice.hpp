#pragma once
// The fake game of the speedrun tests (tests/fakes/jeu_factice.c), started as a child of the test so
// that the system lets the test read its memory whatever its ptrace policy.
//
//   aides::JeuFactice jeu;                      // started, its layout read
//   jeu.nom();                                  // "Jeu41230_1": what a script's state block names
//   jeu.adresse("compteur");                    // absolute address of a value
//   jeu.etape();                                // the counter goes up by one (SIGUSR1)

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "lib/json.hpp"

namespace aides {

struct OptionsJeu {
    std::chrono::milliseconds periode{0};  // the counter goes up on its own at this period
    bool wine = false;                      // run as Wine would run a Windows program "Jeu.exe"
};

class JeuFactice {
public:
    explicit JeuFactice(OptionsJeu options = {});

    pid_t pid() const { return processus_->pid(); }
    // Each game has a name of its own, so that tests running side by side never attach to each other's.
    const std::string& nom() const { return nom_; }
    std::string nom_processus() const;  // as the engine reports it: lower-cased, with ".exe"
    // The offset of a value from the main module's base, as the game printed it.
    std::uint64_t decalage(const std::string& nom) const { return disposition_.at(nom).get<std::uint64_t>(); }
    std::uint64_t base() const { return decalage("adresse_base"); }
    std::uint64_t adresse(const std::string& nom) const { return base() + decalage(nom); }

    void etape() { processus_->signaler(SIGUSR1); }
    void basculer_chargement() { processus_->signaler(SIGUSR2); }
    // Ends the game and waits for its end.
    void quitter();
    Processus& processus() { return *processus_; }

    const std::filesystem::path& dossier() const { return dossier_->chemin(); }
    // The program's path, under its own name.
    std::filesystem::path chemin() const;

private:
    std::string nom_;
    std::unique_ptr<DossierTemporaire> dossier_;
    std::unique_ptr<Processus> processus_;
    Json disposition_;
};

}  // namespace aides
