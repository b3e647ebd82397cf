#pragma once
// The state variables of a script, read from the game at every engine cycle: each keeps its last value
// beside the one before, and the scripts receive both sets as the objects `old` and `current`.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "features/speedrun/asl/parser/script_asl.hpp"
#include "features/speedrun/memory/process/process.hpp"
#include "lib/json.hpp"

namespace speedrun {

// The type codes 0 to 12, in order.
enum class GenreWatcher : std::uint8_t { i32, u32, i64, u64, f32, f64, u8, i8, i16, u16, booleen, texte, octets };

struct TypeWatcher {
    GenreWatcher genre = GenreWatcher::i32;
    std::uint64_t taille = 0;  // texte and octets: the N of "string<N>" and "byte<N>"
};

// "int", "uint", "long", "ulong", "float", "double", "byte", "sbyte", "short", "ushort", "bool",
// "string<N>", "byte<N>" (N: an optional "+" then decimal digits), compared exactly.
std::optional<TypeWatcher> lire_type_watcher(std::string_view texte);

// One alternative per type code, in the same order.
using ValeurWatcher = std::variant<std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                                   std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, bool, std::string,
                                   std::vector<std::uint8_t>>;

// Numbers, true or false, a string, or an array of byte values; a float that is not finite is null.
nlohmann::json valeur_vers_json(const ValeurWatcher& valeur);

struct WatcherMemoire {
    TypeWatcher type_valeur;
    std::string nom;
    std::vector<std::int32_t> offsets;
    std::optional<std::string> module;  // lower-cased
    std::int32_t base = 0;
    std::optional<ValeurWatcher> courante;
    std::optional<ValeurWatcher> ancienne;
};

// Nothing, after a warning, for a type it cannot read.
std::optional<WatcherMemoire> creer_watcher(const VariableAsl& variable);

// On a successful read the current value becomes the old one; a failed read changes nothing.
void maj_watcher(WatcherMemoire& watcher, MemoireProcessus& process);
void maj_watchers(std::span<WatcherMemoire> watchers, MemoireProcessus& process);

// The `current` and `old` objects as JSON texts (keys in ascending order, a later name replacing an earlier).
std::string texte_courantes(std::span<const WatcherMemoire> watchers);
std::string texte_anciennes(std::span<const WatcherMemoire> watchers);

}  // namespace speedrun
