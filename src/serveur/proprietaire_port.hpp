#pragma once
// Who listens on a local TCP port, as the kernel's socket tables tell: the listening sockets of a port
// ("/proc/net/tcp" and "tcp6") and whether a process holds one of them.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace proprietaire_port {

// A listening socket as the table describes it: its inode, and the user who opened it.
struct SocketEcoute {
    std::uint64_t inode = 0;
    std::uint32_t uid = 0;
};

// The rows of a "/proc/net/tcp"-style table that listen (state 0A) on exactly `port` (4321 must not
// match 43210), in the table's order.
std::vector<SocketEcoute> sockets_en_ecoute(std::string_view table, std::uint16_t port);

// Their inodes only.
std::vector<std::uint64_t> inodes_en_ecoute(std::string_view table, std::uint16_t port);

// Whether one of `pid`'s descriptors is one of those sockets.
bool detient_socket(pid_t pid, const std::vector<std::uint64_t>& inodes,
                    const std::filesystem::path& racine = "/proc");

}  // namespace proprietaire_port
