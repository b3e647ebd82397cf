#include "features/speedrun/engine/script_bridge/prelude.hpp"

// prelude.js, as the build carries it (src/CMakeLists.txt).
extern "C" const char qiv_prelude_asl_debut[];
extern "C" const char qiv_prelude_asl_fin[];

namespace speedrun {

std::string_view prelude_asl() {
    return {qiv_prelude_asl_debut, static_cast<std::size_t>(qiv_prelude_asl_fin - qiv_prelude_asl_debut)};
}

}  // namespace speedrun
