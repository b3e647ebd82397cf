#pragma once
// What the launcher's capture commands answer the page.

#include <cstdint>
#include <string>

#include "lib/contrat/forme.hpp"
#include "obs/rectangle.hpp"

namespace lancement_applications {

// The answer of creer_capture_pour_widget: the values as received.
struct CaptureCreee {
    std::string nom_source;
    std::string type_capture;
    std::int64_t item_id = 0;
    scene_programme::Rectangle position;
};
BOOST_DESCRIBE_STRUCT(CaptureCreee, (), (nom_source, type_capture, item_id, position))

}  // namespace lancement_applications
