#pragma once
// The seven speedrun commands. Five of them drive the auto-splitter engine, created by the first one that
// needs it and kept for the life of the process; the split-file reader needs no engine. A command holds
// the engine's lock while its message is sent. The two loads run off the window's thread: the script
// load waits for the engine's answer, a bounded wait, and the split file is read and parsed meanwhile;
// the other commands only send their message, on the main thread.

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

// How long a script load waits for the engine: the script's own startup is bounded far below this.
inline constexpr std::chrono::seconds delai_chargement{10};

// The engine's slot: filled once, by the first engine command, and never emptied.
struct SlotMoteur {
    std::mutex mutex;
    std::optional<PoigneeMoteurAsl> poignee;
};

// The process-wide slot the registered commands use.
SlotMoteur& slot_moteur();

// The script load, waited for at most `delai` (blocking the calling thread): past it the load is given up
// and the script in force stays, unless the engine had already begun replacing it, whose end is then
// waited for. The engine's lock is not held during the wait.
Resultat<std::vector<ReglageAsl>> charger_asl(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::string path,
                                              std::chrono::milliseconds delai = delai_chargement);
Resultat<void> demarrer(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::int32_t total_splits, bool start,
                        bool split, bool reset);
Resultat<void> arreter(SlotMoteur& slot, std::shared_ptr<AppHandle> app);
Resultat<void> maj_settings(SlotMoteur& slot, std::shared_ptr<AppHandle> app, bool start, bool split, bool reset);
Resultat<void> action_manuelle(SlotMoteur& slot, std::shared_ptr<AppHandle> app, const std::string& action);
Resultat<bool> est_actif(SlotMoteur& slot);

// The split file at `path`, read and parsed (blocking the calling thread).
Resultat<RunLss> charger_lss(std::string path);

void enregistrer_commandes(Registre& registre);

}  // namespace speedrun
