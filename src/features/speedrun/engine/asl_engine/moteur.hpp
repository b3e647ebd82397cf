#pragma once
// The auto-splitter engine: one thread that owns all engine state, takes the commands' messages between
// its cycles, loads scripts, applies manual timer actions, and while it runs ticks about 70 times a
// second. Every change the page must see leaves as "speedrun:event".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/speedrun/asl/parser/script_asl.hpp"
#include "features/speedrun/engine/asl_engine/commande_moteur.hpp"
#include "features/speedrun/engine/asl_engine/watchers.hpp"
#include "features/speedrun/engine/script_bridge/pont_script.hpp"
#include "features/speedrun/engine/timer/chrono.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"
#include "features/speedrun/memory/process/process.hpp"
#include "lib/fil_possede.hpp"
#include "lib/resultat.hpp"

class AppHandle;

namespace speedrun {

struct MoteurAsl {
    ChronoSpeedrun timer;
    PontScript bridge;
    std::vector<WatcherMemoire> watchers;
    std::optional<ScriptAsl> script;
    std::shared_ptr<MemoireProcessus> process;
    std::string texte_jeu;  // the attached game as scripts receive it; its modules do not change meanwhile
    double refresh_rate = 66.66666666666667;
    std::uint32_t tick_count = 0;
    ReglagesAuto settings;
    bool init_done = false;
    bool running = false;
    // The last process the system refused to let us read: its warning is not repeated every cycle.
    std::optional<std::uint32_t> dernier_refus;
    // What the loaded script was told when it loaded a helper library that cannot run here: said at the
    // load and again at every attachment, since the page forgets its error when the game is found.
    std::optional<std::string> assistant_manquant;
    // Events beside the one a tick answers, emitted by the engine's loop after it, in order.
    std::vector<EvenementSpeedrun> a_emettre;
};

// A new engine state with its script context (prelude and natives in place).
MoteurAsl creer_moteur_asl();

// The handle of a running engine thread, its owner: its release tells the thread to end and waits for
// that end.
struct PoigneeMoteurAsl {
    Emetteur<CommandeMoteur> emetteur;
    FilPossede fil;

    PoigneeMoteurAsl(Emetteur<CommandeMoteur> e, FilPossede f) : emetteur(std::move(e)), fil(std::move(f)) {}
    PoigneeMoteurAsl(PoigneeMoteurAsl&&) noexcept = default;
    PoigneeMoteurAsl& operator=(PoigneeMoteurAsl&&) = delete;
    ~PoigneeMoteurAsl() {
        if (fil.joignable()) (void)emetteur.envoyer(Fermer{});
    }
};

// Starts an engine thread that emits its events through `app`; the system's text when the thread cannot
// be started.
Resultat<PoigneeMoteurAsl> creer_moteur(std::shared_ptr<AppHandle> app);

// The body of the engine thread: runs until `Fermer`, or until the program leaves.
void boucle_moteur(Recepteur<CommandeMoteur> recepteur, std::shared_ptr<AppHandle> app);

// The pause after a cycle: 1000 / rate ms cut to a whole number, at least 10, while running; 50 stopped.
std::chrono::milliseconds pause_cycle(const MoteurAsl& moteur);

// Reads, parses, translates and compiles a script, runs its startup block, answers its settings. A read or
// parse failure ("Lecture fichier: …", "Parse ASL: …") leaves the engine as it was. The new methods are
// compiled beside those in force; `engager` is asked before they replace them, and a false answer (the
// command gave up waiting) leaves the engine as it was too.
ReponseChargement charger_script(MoteurAsl& moteur, const std::string& path,
                                 const std::function<bool()>& engager = [] { return true; });

// The manual action, or nothing (not even a log line) when the timer's phase does not allow it.
std::optional<EvenementSpeedrun> appliquer_action(MoteurAsl& moteur, ActionManuelle action);

// Demarrer: switches and splits set, timer back to its start, game let go, ticking.
void demarrer_moteur(MoteurAsl& moteur, const Demarrer& demande);

// The game is let go: no process, no watchers, nothing reachable by the natives.
void detacher(MoteurAsl& moteur);

// Once the script context has passed its memory bound: the script and its context go with everything
// they hold, a fresh context takes their place, the game is let go and "error" is queued; the engine and
// its timer go on as they were. The message said, or nothing while the context is within its bound.
std::optional<std::string> arreter_si_memoire_depassee(MoteurAsl& moteur);

// The source text that defines the compiled method `nom` around its translated block, as the global
// `prefixe` + `nom`.
std::string enveloppe_methode(std::string_view nom, std::string_view code_js, std::string_view prefixe = "__asl_");

}  // namespace speedrun
