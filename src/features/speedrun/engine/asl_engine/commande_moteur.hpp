#pragma once
// The messages the speedrun commands send to the engine thread.

#include <atomic>
#include <cstdint>
#include <memory>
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

// Whether a script load still counts. The command that waits for it may give up at its deadline; the engine
// takes the load on just before the new script replaces the one in force. Whichever comes first wins and
// the other learns it, so a load the page was told failed never replaces the script, and a load taken on
// is always waited for (only its startup block, itself bounded, is left by then).
class AccordChargement {
public:
    // The engine: false when the command gave up.
    bool engager() { return passer(Etat::engage); }
    // The command, at its deadline: false when the engine had already taken the load on.
    bool abandonner() { return passer(Etat::abandonne); }
    bool abandonne() const { return etat_.load() == Etat::abandonne; }

private:
    enum class Etat { attendu, engage, abandonne };
    bool passer(Etat vers) {
        Etat attendu = Etat::attendu;
        return etat_.compare_exchange_strong(attendu, vers) || attendu == vers;
    }
    std::atomic<Etat> etat_{Etat::attendu};
};

struct ChargerScript {
    Emetteur<ReponseChargement> reponse;
    std::string path;
    std::shared_ptr<AccordChargement> accord = std::make_shared<AccordChargement>();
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
