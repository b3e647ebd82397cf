#pragma once
// Who listens on a TCP port of this machine: the LISTEN rows of the kernel's socket tables for exactly
// that port (4321 never matches 43210), over IPv4 and IPv6, then the processes that hold those sockets.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

#include "features/diagnostic/commandes.hpp"

namespace diagnostic {

// A listener of the port: its process, or, when no process shows the socket (another user's or root's,
// whose descriptors cannot be read), only the user who opened it.
struct EcoutantPort {
    std::optional<pid_t> pid;
    std::uint32_t uid = 0;
};

// In the order of the tables' rows (IPv4 first), each process once and each unknown owner's user once.
// `proc`: the kernel's process folder, whose "net/tcp" and "net/tcp6" are read.
std::vector<EcoutantPort> ecoutants_port(std::uint16_t port, const std::filesystem::path& proc = "/proc");

// {pid, processus} as the diagnostic card reads it: an unknown owner is the PID 0 with "propriétaire
// inconnu, utilisateur {nom}" (the user's id when the system has no name for it).
ProcessusPort processus_port(const EcoutantPort& ecoutant, const std::filesystem::path& proc = "/proc");

}  // namespace diagnostic
