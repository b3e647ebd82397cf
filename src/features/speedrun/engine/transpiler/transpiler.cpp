#include "features/speedrun/engine/transpiler/transpiler.hpp"

#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/journal_transpiler.hpp"
#include "lib/journal.hpp"

namespace speedrun {

std::string transpiler_asl(std::string_view code) {
    try {
        const transpiler::BudgetTravail budget(transpiler::budget_pour(code.size()));
        return transpiler_code(code);
    } catch (...) {
        // Any failure, a hostile block's exhausted work budget included: the engine gets the block as
        // written and reports it when it does not compile.
        journal::attention(transpiler::cible_journal, "[ASL Transpiler] Panic évité — retour du code original");
        return std::string(code);
    }
}

}  // namespace speedrun
