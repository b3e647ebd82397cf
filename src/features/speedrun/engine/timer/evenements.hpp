#pragma once
// What leaves the speedrun core as JSON: the payload of "speedrun:event" ({"type": …} first, then the
// variant's keys; times travel as texts) and the settings a script load answers with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace speedrun {

inline constexpr std::string_view evenement_speedrun = "speedrun:event";

struct ReglageAsl {
    std::string id;
    std::string label;
    bool value = false;
    std::optional<std::string> parent;
};

Json vers_json(const ReglageAsl& reglage);

// "gameTime", "error", "settings-list" and "loaded" belong to the type though nothing emits them.
enum class TypeEvenement : std::uint8_t {
    started, split, reset, ended, gameTime, time, connected, disconnected, error, settings_list, stopped,
    loaded, paused, resumed, splitSkipped, splitUndone
};

struct EvenementSpeedrun {
    TypeEvenement type = TypeEvenement::started;
    std::string time;                      // split, ended, gameTime
    std::int32_t index = 0;                // split, splitSkipped, splitUndone
    std::string real_time;                 // time
    std::optional<std::string> game_time;  // time
    std::string process;                   // connected
    std::uint32_t pid = 0;                 // connected
    std::string message;                   // error
    std::vector<ReglageAsl> settings;      // settings-list
};

Json vers_json(const EvenementSpeedrun& evenement);

}  // namespace speedrun
