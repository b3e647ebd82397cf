// libFuzzer target: any byte string through the split-file reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "features/speedrun/asl/lss/parser_lss.hpp"
#include "lib/contrat/ecriture.hpp"
#include "silence.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const auto run = speedrun::parser_lss(std::string_view(reinterpret_cast<const char*>(donnees), taille));
    if (run) contrat::json_de(speedrun::noms_utf8_valides(*run)).dump();
    return 0;
}
