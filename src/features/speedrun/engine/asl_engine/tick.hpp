#pragma once
// One cycle of the auto-splitter: find the game and attach to it, notice that it has gone, or run the
// script's blocks against it and drive the timer from their answers. At most one event per cycle.

#include <optional>
#include <string>

#include "features/speedrun/engine/asl_engine/moteur.hpp"

namespace speedrun {

std::optional<EvenementSpeedrun> tick_moteur(MoteurAsl& moteur);

// Attaches the game found for the script's process name `candidat`: its watchers from the first state
// block of that name, the game reachable by the natives, init pending. Answers "connected"; a helper
// library the script cannot have is said again after it (queued as "error").
EvenementSpeedrun attacher_processus(MoteurAsl& moteur, const std::string& candidat,
                                     std::shared_ptr<MemoireProcessus> process);

// The game as scripts receive it: {"id", "is64Bit", "modules": [{"baseAddress", "moduleMemorySize",
// "moduleName"}], "processName"}, keys in ascending order.
std::string serialize_process(MemoireProcessus& process);

// The timer as scripts receive it: {"currentPhase", "currentSplitIndex", "currentTime", "gameTime",
// "realTime", "totalSplits"}.
std::string texte_timer(const ChronoSpeedrun& timer, Instant maintenant = HorlogeStable::now());

}  // namespace speedrun
