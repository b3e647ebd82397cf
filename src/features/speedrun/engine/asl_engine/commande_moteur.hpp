#pragma once
// The messages the speedrun commands send to the engine thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "features/speedrun/engine/asl_engine/canal.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

enum class ActionManuelle : std::uint8_t { Start = 0, Split = 1, Skip = 2, Undo = 3, Reset = 4, Pause = 5 };

// "start", "split", "skip", "undo", "reset", "pause", exactly.
std::optional<ActionManuelle> action_depuis_texte(std::string_view texte);

using ReponseChargement = Resultat<std::vector<ReglageAsl>>;

struct ChargerScript {
    Emetteur<ReponseChargement> reponse;
    std::string path;
};
struct Demarrer {
    std::int32_t total_splits = 0;
    bool start = false, split = false, reset = false;
};
struct Arreter {};
struct MajSettings {
    bool start = false, split = false, reset = false;
};
struct CommandeAction {
    ActionManuelle action = ActionManuelle::Start;
};
struct Fermer {};

using CommandeMoteur = std::variant<ChargerScript, Demarrer, Arreter, MajSettings, CommandeAction, Fermer>;

}  // namespace speedrun
