#pragma once
// An input as OBS lists it (GetInputList's `inputs`): its name and kind, which every entry has; OBS sends
// more of its own, passed on to the page as it came.

#include <string>

#include "lib/contrat/lu.hpp"

namespace obs {

struct EntreeObs {
    std::string inputName;
    std::string inputKind;
};
BOOST_DESCRIBE_STRUCT(EntreeObs, (), (inputName, inputKind))

using EntreeListee = contrat::AuMoins<EntreeObs>;

}  // namespace obs
