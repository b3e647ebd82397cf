#pragma once
// Files dragged from the desktop onto a window with the bridge reach its page as one host event,
// "hote:glisser-deposer": "enter" (with the paths), "over" (only the position changes), "drop" (the
// paths and where they were dropped) and "leave" (no paths, no position). Positions are physical pixels
// of the view.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"

enum class TypeGlisser { enter, over, drop, leave };
BOOST_DESCRIBE_ENUM(TypeGlisser, enter, over, drop, leave)

struct PositionGlisser {
    int x = 0;
    int y = 0;
};
BOOST_DESCRIBE_STRUCT(PositionGlisser, (), (x, y))

struct EvenementGlisser {
    TypeGlisser type = TypeGlisser::leave;
    std::vector<std::string> paths;
    std::optional<PositionGlisser> position;
};
BOOST_DESCRIBE_STRUCT(EvenementGlisser, (), (type, paths, position))

inline constexpr contrat::Evenement<EvenementGlisser> evenement_glisser_deposer{"hote:glisser-deposer"};
