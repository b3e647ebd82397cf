#pragma once
// The compatibility prelude: the JavaScript that gives translated scripts the helpers of the C# runtime
// they were written for. It is evaluated once into each script context, after `print` and before the
// other natives, which it calls only from inside its functions.

#include <string_view>

namespace speedrun {

std::string_view prelude_asl();

}  // namespace speedrun
