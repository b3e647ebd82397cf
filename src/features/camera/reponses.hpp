#pragma once
// What the camera commands answer the page.

#include <cstdint>
#include <string>

#include "lib/contrat/forme.hpp"
#include "obs/rectangle.hpp"

namespace camera {

// The answer of creer_source_camera_obs: the rectangle as the page gave it.
struct SourceCameraCreee {
    std::string nom_source;
    std::int64_t item_id = 0;
    scene_programme::Rectangle position;
};
BOOST_DESCRIBE_STRUCT(SourceCameraCreee, (), (nom_source, item_id, position))

}  // namespace camera
