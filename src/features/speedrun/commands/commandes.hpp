#pragma once
// The seven speedrun commands (main thread). Five of them drive the auto-splitter engine, created by the
// first one that needs it and kept for the life of the process; the split-file reader needs no engine.
// A command holds the engine's lock from just before its message is sent until it returns; only the
// script load waits for the engine's answer, and that wait is bounded.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "features/speedrun/asl/lss/run_lss.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;
class Registre;

namespace speedrun {

// How long a script load may hold the window: the script's own startup is bounded far below this.
inline constexpr std::chrono::seconds delai_chargement{10};

// The engine's slot: filled once, by the first engine command, and never emptied.
struct SlotMoteur {
    std::mutex mutex;
    std::optional<PoigneeMoteurAsl> poignee;
};

// The process-wide slot the registered commands use.
SlotMoteur& slot_moteur();

// The script load, waited for at most `delai`: past it the load is given up and the script in force stays,
// unless the engine had already begun replacing it, whose end is then waited for.
Resultat<std::vector<ReglageAsl>> charger_asl(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::string path,
                                              std::chrono::milliseconds delai = delai_chargement);
Resultat<void> demarrer(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::int32_t total_splits, bool start,
                        bool split, bool reset);
Resultat<void> arreter(SlotMoteur& slot, std::shared_ptr<AppHandle> app);
Resultat<void> maj_settings(SlotMoteur& slot, std::shared_ptr<AppHandle> app, bool start, bool split, bool reset);
Resultat<void> action_manuelle(SlotMoteur& slot, std::shared_ptr<AppHandle> app, const std::string& action);
Resultat<bool> est_actif(SlotMoteur& slot);

Resultat<RunLss> speedrun_charger_lss(std::string path);

void enregistrer_commandes(Registre& registre);

}  // namespace speedrun
