#include "features/speedrun/engine/timer/evenements.hpp"

namespace speedrun {

Json vers_json(const ReglageAsl& reglage) {
    return Json{{"id", reglage.id},
                {"label", reglage.label},
                {"value", reglage.value},
                {"parent", reglage.parent ? Json(*reglage.parent) : Json(nullptr)}};
}

Json vers_json(const EvenementSpeedrun& e) {
    Json j = Json::object();
    switch (e.type) {
    case TypeEvenement::started: j["type"] = "started"; break;
    case TypeEvenement::split:
        j["type"] = "split";
        j["time"] = e.time;
        j["index"] = e.index;
        break;
    case TypeEvenement::reset: j["type"] = "reset"; break;
    case TypeEvenement::ended:
        j["type"] = "ended";
        j["time"] = e.time;
        break;
    case TypeEvenement::gameTime:
        j["type"] = "gameTime";
        j["time"] = e.time;
        break;
    case TypeEvenement::time:
        j["type"] = "time";
        j["realTime"] = e.real_time;
        j["gameTime"] = e.game_time ? Json(*e.game_time) : Json(nullptr);
        break;
    case TypeEvenement::connected:
        j["type"] = "connected";
        j["process"] = e.process;
        j["pid"] = e.pid;
        break;
    case TypeEvenement::disconnected: j["type"] = "disconnected"; break;
    case TypeEvenement::error:
        j["type"] = "error";
        j["message"] = e.message;
        break;
    case TypeEvenement::settings_list: {
        j["type"] = "settings-list";
        Json liste = Json::array();
        for (const auto& r : e.settings) liste.push_back(vers_json(r));
        j["settings"] = std::move(liste);
        break;
    }
    case TypeEvenement::stopped: j["type"] = "stopped"; break;
    case TypeEvenement::loaded: j["type"] = "loaded"; break;
    case TypeEvenement::paused: j["type"] = "paused"; break;
    case TypeEvenement::resumed: j["type"] = "resumed"; break;
    case TypeEvenement::splitSkipped:
        j["type"] = "splitSkipped";
        j["index"] = e.index;
        break;
    case TypeEvenement::splitUndone:
        j["type"] = "splitUndone";
        j["index"] = e.index;
        break;
    }
    return j;
}

}  // namespace speedrun
