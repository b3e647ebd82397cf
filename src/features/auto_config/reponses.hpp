#pragma once
// What the automatic OBS set-up answers the page.

#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"

namespace auto_config {

// What the run leaves in OBS for the overlay, for the page to say it in plain words: a browser source, a
// capture of the broadcast window, nothing because this OBS offers neither kind, nothing because OBS
// refused the creation.
enum class Overlay { navigateur, capture, indisponible, refuse };
BOOST_DESCRIBE_ENUM(Overlay, navigateur, capture, indisponible, refuse)

struct ResultatAutoConfig {
    std::string action;                // "configure"
    std::vector<std::string> actions;  // what was done, in order, as sentences
    std::vector<std::string> scenes;   // OBS's scenes once done, in its order
    std::string sceneActive;
    Overlay overlay = Overlay::refuse;
};
BOOST_DESCRIBE_STRUCT(ResultatAutoConfig, (), (action, actions, scenes, sceneActive, overlay))

}  // namespace auto_config
