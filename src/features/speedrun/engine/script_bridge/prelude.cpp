#include "features/speedrun/engine/script_bridge/prelude.hpp"

namespace speedrun {

// The helpers come with the prelude's own change; until then translated scripts run on the natives and
// the engine's globals alone.
std::string_view prelude_asl() { return ""; }

}  // namespace speedrun
