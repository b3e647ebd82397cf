#include "features/speedrun/engine/timer/evenements.hpp"

namespace speedrun {

ChargeSpeedrun charge_evenement(const EvenementSpeedrun& e) {
    switch (e.type) {
    case TypeEvenement::started: return SpeedrunDemarre{};
    case TypeEvenement::split: return SpeedrunSplit{.time = e.time, .index = e.index};
    case TypeEvenement::reset: return SpeedrunReinitialise{};
    case TypeEvenement::ended: return SpeedrunTermine{.time = e.time};
    case TypeEvenement::gameTime: return SpeedrunTempsJeu{.time = e.time};
    case TypeEvenement::time: return SpeedrunTempsCourant{.realTime = e.real_time, .gameTime = e.game_time};
    case TypeEvenement::connected: return SpeedrunConnecte{.process = e.process, .pid = e.pid};
    case TypeEvenement::disconnected: return SpeedrunDeconnecte{};
    case TypeEvenement::error: return SpeedrunErreur{.message = e.message};
    case TypeEvenement::settings_list: return SpeedrunReglages{.settings = e.settings};
    case TypeEvenement::stopped: return SpeedrunArrete{};
    case TypeEvenement::loaded: return SpeedrunCharge{};
    case TypeEvenement::paused: return SpeedrunEnPause{};
    case TypeEvenement::resumed: return SpeedrunRepris{};
    case TypeEvenement::splitSkipped: return SpeedrunSplitSaute{.index = e.index};
    case TypeEvenement::splitUndone: return SpeedrunSplitAnnule{.index = e.index};
    }
    return SpeedrunDemarre{};
}

}  // namespace speedrun
