#pragma once
// The host: builds the application from what start-up prepared, runs its event loop and reports run
// events. Returns the exit code when the loop ends.

#include <functional>
#include <memory>

#include "hote/app_handle.hpp"
#include "hote/contexte.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/runtime.hpp"

// What the host reports to the program while its event loop runs.
enum class EvenementRun { pret, sortie_demandee, autre };

struct PreparationHote {
    std::shared_ptr<Runtime> runtime;
    std::shared_ptr<Etats> etats;
    std::shared_ptr<const Registre> registre;
    ContexteApplication contexte;
    // Run once, when the event loop is ready, before the ready event; an error ends the program.
    std::function<Resultat<void>(AppHandle&)> configurer;
    // Receives every run event on the main thread.
    std::function<void(AppHandle&, EvenementRun)> sur_evenement;
};

// Sets what the web engine's processes read from the environment when they start; called before any thread,
// since the environment is changed.
void preparer_moteur_web();

// Start-up blocks SIGINT and SIGTERM in every thread; the host unblocks them on the main thread once it
// turns them into exit requests. Fails when the application cannot be built (the host's error text).
Resultat<int> executer_application(PreparationHote preparation);
