#pragma once
// Running an outside program and awaiting its end without holding a worker: the program is started
// directly from an argument vector (never through a shell) in a process group of its own, its standard
// input is empty, its standard output and error are read as they come, and its end is awaited through a
// pidfd. A wall-clock bound ends the whole group (the program and what it started) with SIGKILL.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace plateforme {

struct OptionsProcessus {
    std::filesystem::path executable;    // a full path: no PATH search here
    std::vector<std::string> arguments;  // after the program's name
    std::chrono::milliseconds delai_max{std::chrono::minutes(5)};
    std::size_t taille_max_sortie = 1 << 20;  // bytes kept of each stream; the rest is read and dropped
    // Each line of standard output, without its line end, as soon as it is complete.
    std::function<void(std::string_view)> sur_ligne_sortie;
};

struct FinProcessus {
    std::optional<int> code;    // the exit status when the program exited
    std::optional<int> signal;  // the signal that ended it otherwise
    bool delai_depasse = false; // ended by the bound
    std::string sortie;
    std::string erreurs;
};

// The program's end, or the system's text when it cannot be started or awaited. When the coroutine is
// destroyed before the end, the group is killed and the program reaped.
asio::awaitable<Resultat<FinProcessus>> executer_processus(OptionsProcessus options);

}  // namespace plateforme
