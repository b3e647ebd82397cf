#pragma once
// Turns the body of an auto-splitter code block, written in the script dialect's C#, into JavaScript that
// the speedrun engine runs with its compatibility prelude. The translation is textual: an ordered list of
// passes, each recognising a construct by its text and rewriting it.

#include <string>
#include <string_view>
#include <vector>

namespace speedrun {

struct TraductionAsl {
    std::string code;
    // What the translation could not do, as the log words it ("[ASL Transpiler] Panic évité — retour du
    // code original" when it broke down), in the order met.
    std::vector<std::string> avertissements;
};

// Never fails: when the translation breaks down the block comes back unchanged. Writes no log.
TraductionAsl traduire_asl(std::string_view code);

// `traduire_asl`, each warning logged (level warn).
std::string transpiler_asl(std::string_view code);

// The passes in their order, without the failure guard.
std::string transpiler_code(std::string_view code);

}  // namespace speedrun
