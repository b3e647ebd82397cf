#pragma once
// The community auto-splitter scripts of the fixtures, in name order.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "aides/aides.hpp"

namespace speedrun_tests {

inline std::vector<std::filesystem::path> scripts_communautaires() {
    std::vector<std::filesystem::path> fichiers;
    for (const auto& e : std::filesystem::directory_iterator(aides::fixtures() / "asl")) fichiers.push_back(e.path());
    std::ranges::sort(fichiers);
    return fichiers;
}

}  // namespace speedrun_tests
