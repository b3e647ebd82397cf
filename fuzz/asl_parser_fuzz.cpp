// libFuzzer target: any byte string through the ASL parser, and the bodies it finds through the translator.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "silence.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
    const auto script = speedrun::parser_asl(texte);
    if (!script) return 0;
    for (const auto nom : speedrun::noms_blocs_asl) {
        if (const auto corps = script->bloc(nom)) speedrun::transpiler_asl(*corps);
    }
    return 0;
}
