#pragma once
// The command line of this process, read back from /proc (the entry point does not pass it along).

#include <string>
#include <vector>

namespace plateforme {

// The arguments, program path excluded.
std::vector<std::string> arguments_processus();

}  // namespace plateforme
