#include "features/speedrun/asl/parser/script_asl.hpp"

namespace speedrun {

std::optional<std::string>& champ_bloc(ScriptAsl& script, std::size_t index) {
    std::optional<std::string>* champs[] = {
        &script.startup, &script.shutdown, &script.init,      &script.exit,     &script.update,
        &script.start,   &script.split,    &script.reset,     &script.isLoading, &script.gameTime,
        &script.onStart, &script.onSplit,  &script.onReset};
    static_assert(std::size(champs) == noms_blocs_asl.size());
    return *champs[index];
}

std::optional<std::string_view> ScriptAsl::bloc(std::string_view nom) const {
    for (std::size_t i = 0; i < noms_blocs_asl.size(); ++i) {
        if (noms_blocs_asl[i] != nom) continue;
        const auto& corps = champ_bloc(const_cast<ScriptAsl&>(*this), i);
        if (!corps) return std::nullopt;
        return std::string_view(*corps);
    }
    return std::nullopt;
}

const std::vector<EtatAsl>* ScriptAsl::etats_de(std::string_view process) const {
    for (const auto& [nom, liste] : etats) {
        if (nom == process) return &liste;
    }
    return nullptr;
}

}  // namespace speedrun
