#pragma once
// What the OBS connection's commands answer the page.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"

namespace obs_connexion {

// The answer of obs_lister_scenes: the scene names in OBS's order and the program scene.
struct ListeScenes {
    std::vector<std::string> scenes;
    std::optional<std::string> sceneActive;
};
BOOST_DESCRIBE_STRUCT(ListeScenes, (), (scenes, sceneActive))

}  // namespace obs_connexion
