#pragma once
// What leaves the speedrun core for the page: the payload of "speedrun:event" ({"type": …} first, then
// the keys of its kind; times travel as texts) and the settings a script load answers with.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lib/contrat/forme.hpp"

namespace speedrun {

struct ReglageAsl {
    std::string id;
    std::string label;
    bool value = false;
    std::optional<std::string> parent;
};
BOOST_DESCRIBE_STRUCT(ReglageAsl, (), (id, label, value, parent))

// "gameTime", "settings-list" and "loaded" belong to the type though nothing emits them.
enum class TypeEvenement : std::uint8_t {
    started, split, reset, ended, gameTime, time, connected, disconnected, error, settings_list, stopped,
    loaded, paused, resumed, splitSkipped, splitUndone
};

// The engine's record of an event; the page receives it as `ChargeSpeedrun`.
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

// One record per kind of event, told apart by `type`.

struct SpeedrunDemarre {
    contrat::Etiquette<"started"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunDemarre, (), (type))

struct SpeedrunSplit {
    contrat::Etiquette<"split"> type;
    std::string time;
    std::int32_t index = 0;
};
BOOST_DESCRIBE_STRUCT(SpeedrunSplit, (), (type, time, index))

struct SpeedrunReinitialise {
    contrat::Etiquette<"reset"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunReinitialise, (), (type))

struct SpeedrunTermine {
    contrat::Etiquette<"ended"> type;
    std::string time;
};
BOOST_DESCRIBE_STRUCT(SpeedrunTermine, (), (type, time))

struct SpeedrunTempsJeu {
    contrat::Etiquette<"gameTime"> type;
    std::string time;
};
BOOST_DESCRIBE_STRUCT(SpeedrunTempsJeu, (), (type, time))

struct SpeedrunTempsCourant {
    contrat::Etiquette<"time"> type;
    std::string realTime;
    std::optional<std::string> gameTime;
};
BOOST_DESCRIBE_STRUCT(SpeedrunTempsCourant, (), (type, realTime, gameTime))

struct SpeedrunConnecte {
    contrat::Etiquette<"connected"> type;
    std::string process;
    std::uint32_t pid = 0;
};
BOOST_DESCRIBE_STRUCT(SpeedrunConnecte, (), (type, process, pid))

struct SpeedrunDeconnecte {
    contrat::Etiquette<"disconnected"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunDeconnecte, (), (type))

struct SpeedrunErreur {
    contrat::Etiquette<"error"> type;
    std::string message;
};
BOOST_DESCRIBE_STRUCT(SpeedrunErreur, (), (type, message))

struct SpeedrunReglages {
    contrat::Etiquette<"settings-list"> type;
    std::vector<ReglageAsl> settings;
};
BOOST_DESCRIBE_STRUCT(SpeedrunReglages, (), (type, settings))

struct SpeedrunArrete {
    contrat::Etiquette<"stopped"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunArrete, (), (type))

struct SpeedrunCharge {
    contrat::Etiquette<"loaded"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunCharge, (), (type))

struct SpeedrunEnPause {
    contrat::Etiquette<"paused"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunEnPause, (), (type))

struct SpeedrunRepris {
    contrat::Etiquette<"resumed"> type;
};
BOOST_DESCRIBE_STRUCT(SpeedrunRepris, (), (type))

struct SpeedrunSplitSaute {
    contrat::Etiquette<"splitSkipped"> type;
    std::int32_t index = 0;
};
BOOST_DESCRIBE_STRUCT(SpeedrunSplitSaute, (), (type, index))

struct SpeedrunSplitAnnule {
    contrat::Etiquette<"splitUndone"> type;
    std::int32_t index = 0;
};
BOOST_DESCRIBE_STRUCT(SpeedrunSplitAnnule, (), (type, index))

// The payload of "speedrun:event".
using ChargeSpeedrun =
    std::variant<SpeedrunDemarre, SpeedrunSplit, SpeedrunReinitialise, SpeedrunTermine, SpeedrunTempsJeu,
                 SpeedrunTempsCourant, SpeedrunConnecte, SpeedrunDeconnecte, SpeedrunErreur, SpeedrunReglages,
                 SpeedrunArrete, SpeedrunCharge, SpeedrunEnPause, SpeedrunRepris, SpeedrunSplitSaute,
                 SpeedrunSplitAnnule>;

inline constexpr contrat::Evenement<ChargeSpeedrun> evenement_speedrun{"speedrun:event"};

ChargeSpeedrun charge_evenement(const EvenementSpeedrun& evenement);

}  // namespace speedrun
