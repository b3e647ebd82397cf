#pragma once
// Reading the process environment the way start-up needs it: absent and "not valid UTF-8" are the same;
// and finding a program on a PATH.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plateforme {

std::optional<std::string> variable_environnement(std::string_view nom);

// The first absolute folder of `path` (a PATH value) that holds a regular file `executable`.
std::optional<std::filesystem::path> chercher_dans_path(std::string_view executable, std::optional<std::string_view> path);

}  // namespace plateforme
