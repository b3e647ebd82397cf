#pragma once
// The diagnostic card's seven commands: the overlay server's port and page address, whether an HTTP
// address answers (with or without its body), who listens on a port, the machine and the program, and
// the kind of an OBS input. They keep nothing, write nothing and log nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

class Registre;

namespace diagnostic {

struct InfosSysteme {
    std::string os;
    std::string os_version;
    std::uint32_t pid = 0;
    std::string mode;
    std::string version;
};
BOOST_DESCRIBE_STRUCT(InfosSysteme, (), (os, os_version, pid, mode, version))

// A process listening on the port asked about.
struct ProcessusPort {
    std::uint32_t pid = 0;
    std::optional<std::string> processus;  // its name, when it can be read
};
BOOST_DESCRIBE_STRUCT(ProcessusPort, (), (pid, processus))

// The `inputKind` of the first input of a GetInputList reply's data named exactly `nom_source` whose kind
// is a text; null when none qualifies.
Json kind_de_source(const Json& donnees, std::string_view nom_source);

void enregistrer_commandes(Registre& registre);

}  // namespace diagnostic
