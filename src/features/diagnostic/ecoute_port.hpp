#pragma once
// Who listens on a TCP port of this machine: the LISTEN rows of the kernel's socket tables for exactly
// that port (4321 never matches 43210), over IPv4 and IPv6, then the processes that hold those sockets.

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace diagnostic {

// In the order of the tables' rows (IPv4 first), each process once.
std::vector<pid_t> pids_ecoute_port(std::uint16_t port);

}  // namespace diagnostic
