#pragma once
// How much memory this process holds in RAM, read cheaply enough to be asked many times a second.

#include <cstdint>
#include <optional>

namespace plateforme {

// This process's resident memory in bytes (/proc/self/statm), or nothing when the system does not say.
std::optional<std::uint64_t> memoire_residente();

}  // namespace plateforme
