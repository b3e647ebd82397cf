#pragma once
// What an auto-splitter script says once parsed: the memory described by its state blocks and the bodies
// of its named code blocks, kept as text for the translator.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace speedrun {

struct VariableAsl {
    std::string type;  // as written (int, float, string256, byte16…); the engine gives it its meaning
    std::string name;
    std::optional<std::string> module;
    std::vector<std::int32_t> offsets;
    std::int32_t base = 0;
};

struct EtatAsl {
    std::string process;
    std::optional<std::string> version;
    std::vector<VariableAsl> variables;
};

// The code blocks a script may have, in the order the engine fetches them (and the parser tries them).
inline constexpr std::array<std::string_view, 13> noms_blocs_asl = {
    "startup", "shutdown", "init", "exit", "update", "start", "split",
    "reset", "isLoading", "gameTime", "onStart", "onSplit", "onReset"};

struct ScriptAsl {
    std::optional<std::string> startup, shutdown, init, exit, update, start, split, reset, isLoading, gameTime,
        onStart, onSplit, onReset;
    // State blocks grouped by process name (as written), in order of first appearance: the engine tries
    // the processes in this order, so a script's own order decides which one is looked for first.
    std::vector<std::pair<std::string, std::vector<EtatAsl>>> etats;

    // The body of the block named exactly `nom`; nothing for a block the script lacks or an unknown name.
    std::optional<std::string_view> bloc(std::string_view nom) const;
    // The state blocks listed under `process` (exact name), or nothing.
    const std::vector<EtatAsl>* etats_de(std::string_view process) const;
};

// The field of the block-name table's entry `index` (below `noms_blocs_asl.size()`).
std::optional<std::string>& champ_bloc(ScriptAsl& script, std::size_t index);

}  // namespace speedrun
