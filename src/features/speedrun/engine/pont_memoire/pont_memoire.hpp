#pragma once
// How the script natives reach the attached game: a slot of the engine thread holds the game while the
// engine is attached to it, and deep-pointer reads go through it. Reads never fail loudly: anything that
// cannot be read (no game, no module, a null pointer on the way, an unknown type) gives nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "features/speedrun/engine/timer/chrono.hpp"
#include "features/speedrun/memory/process/process.hpp"

namespace speedrun {

// Set by the engine tick right after attaching; emptied when it detaches. Per thread.
void definir_processus_courant(std::shared_ptr<MemoireProcessus> process);
void effacer_processus_courant();
std::shared_ptr<MemoireProcessus> processus_courant();

// The bound of the script call under way on this thread (none between calls): long native work (a scan
// of a large range) gives up once it has passed, or once the program is leaving, as the script itself is
// stopped then.
void fixer_echeance_appel(std::optional<Instant> echeance);
bool appel_a_abandonner();
// At process exit: every engine stops its script at once and ends.
void demander_arret_moteurs();
bool arret_moteurs_demande();

struct PointeurProfond {
    std::vector<std::int32_t> offsets;
    std::optional<std::string> module;  // lower-cased
    std::int32_t base = 0;
    bool absolu = false;  // `base` is the start address itself
};

// The address a path leads to: the start (the base, or a module's load address plus the base), then a
// pointer read at each offset but the last, then the last offset added. A null pointer fails the path.
std::optional<std::uint64_t> resoudre_chemin(MemoireProcessus& process, const std::optional<std::string>& module,
                                             bool absolu, std::int32_t base, std::span<const std::int32_t> offsets);

struct Octets {
    std::vector<std::uint8_t> valeur;
    bool operator==(const Octets&) const = default;
};
// Int (signed 32-bit), Long (signed 64-bit), Float, Bool, String, Bytes.
using ValeurMemoire = std::variant<std::int32_t, std::int64_t, double, bool, std::string, Octets>;

// `type`: "int", "uint", "long", "ulong", "byte", "sbyte", "short", "ushort", "float", "double", "bool",
// "string", "bytes" (exactly); "uint" and "ulong" come out as the same bits signed. `extra`: the size of
// "string" and "bytes", 1 when 0.
std::optional<ValeurMemoire> deref_pont(const std::optional<std::string>& module, std::int32_t base,
                                        std::span<const std::int32_t> offsets, std::string_view type,
                                        std::uint64_t extra);

}  // namespace speedrun
