// libFuzzer target: any byte string as the body of a code block, through the translator.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "silence.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    speedrun::transpiler_asl(std::string_view(reinterpret_cast<const char*>(donnees), taille));
    return 0;
}
