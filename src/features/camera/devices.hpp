#pragma once
// The video capture devices of the machine, for the camera widget's options: video4linux's list
// (/sys/class/video4linux/videoN/name) and each device's node, which OBS's video4linux input takes as its
// device. Nodes that say they capture nothing (a webcam's metadata node) are left out.

#include <filesystem>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

namespace camera {

struct DeviceCamera {
    std::string label;  // the device's name
    std::string value;  // "/dev/videoN"
};
BOOST_DESCRIBE_STRUCT(DeviceCamera, (), (label, value))

// By device number; never fails.
std::vector<DeviceCamera> lister_devices_camera(const std::filesystem::path& classe = "/sys/class/video4linux",
                           const std::filesystem::path& dev = "/dev");

}  // namespace camera
