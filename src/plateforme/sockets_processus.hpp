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

// For each of `inodes`, in their order, the first process under `racine` ("/proc") that has it among its
// descriptors; none when no process shows it, which is what a socket of another user's or of root's
// process looks like: their descriptors cannot be read.
std::vector<std::optional<pid_t>> detenteurs_sockets(std::span<const std::uint64_t> inodes,
                                                     const std::filesystem::path& racine = "/proc");

// The process's name as the kernel keeps it (`comm`: at most 15 bytes), invalid UTF-8 replaced; nothing
// when it cannot be read (the process is gone).
std::optional<std::string> nom_processus(pid_t pid, const std::filesystem::path& racine = "/proc");

// The user's login name, nothing when the system does not know that id.
std::optional<std::string> nom_utilisateur(std::uint32_t uid);

}  // namespace plateforme
