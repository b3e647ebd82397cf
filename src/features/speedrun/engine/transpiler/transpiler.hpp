#pragma once
// Turns the body of an auto-splitter code block, written in the script dialect's C#, into JavaScript that
// the speedrun engine runs with its compatibility prelude. The translation is textual: an ordered list of
// passes, each recognising a construct by its text and rewriting it.

#include <string>
#include <string_view>

namespace speedrun {

// Never fails: when the translation breaks down it logs a warning and returns the block unchanged.
std::string transpiler_asl(std::string_view code);

// The passes in their order, without the failure guard.
std::string transpiler_code(std::string_view code);

}  // namespace speedrun
