#include "features/speedrun/engine/transpiler/transpiler.hpp"

#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/journal_transpiler.hpp"
#include "features/speedrun/engine/transpiler/signalements.hpp"
#include "lib/journal.hpp"

namespace speedrun {

TraductionAsl traduire_asl(std::string_view code) {
    transpiler::Signalements signalements;
    TraductionAsl traduction;
    try {
        const transpiler::BudgetTravail budget(transpiler::budget_pour(code.size()));
        traduction.code = transpiler_code(code);
    } catch (...) {
        // Any failure, a hostile block's exhausted work budget included: the engine gets the block as
        // written and reports it when it does not compile.
        traduction.code = std::string(code);
        transpiler::signaler("[ASL Transpiler] Panic évité — retour du code original");
    }
    traduction.avertissements = signalements.extraire();
    return traduction;
}

std::string transpiler_asl(std::string_view code) {
    auto traduction = traduire_asl(code);
    for (const auto& avertissement : traduction.avertissements) {
        journal::attention(transpiler::cible_journal, "{}", avertissement);
    }
    return std::move(traduction.code);
}

}  // namespace speedrun
