#pragma once
// Which processes hold given sockets, and what the kernel calls a process: the Linux side of "who
// listens on this port" (the socket inodes come from the kernel's socket tables).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plateforme {

// The processes under `racine` ("/proc") with one of `inodes` among their descriptors, in the order of
// the inodes, each process once. Processes whose descriptors cannot be read (another user's) are not seen.
std::vector<pid_t> processus_tenant_sockets(std::span<const std::uint64_t> inodes,
                                            const std::filesystem::path& racine = "/proc");

// The process's name as the kernel keeps it (`comm`: at most 15 bytes), invalid UTF-8 replaced; nothing
// when it cannot be read (the process is gone).
std::optional<std::string> nom_processus(pid_t pid, const std::filesystem::path& racine = "/proc");

}  // namespace plateforme
