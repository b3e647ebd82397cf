#pragma once
// Reading the process environment the way start-up needs it: absent and "not valid UTF-8" are the same.

#include <optional>
#include <string>
#include <string_view>

namespace plateforme {

std::optional<std::string> variable_environnement(std::string_view nom);

}  // namespace plateforme
