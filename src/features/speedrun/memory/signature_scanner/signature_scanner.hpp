#pragma once
// Finding game data whose address moves between game versions: a byte signature with wildcards is
// searched in a range of the game's memory, and an offset is added to where it starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "features/speedrun/memory/process/process.hpp"

namespace speedrun {

struct MotifSignature {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> mask;  // true: any byte matches at this position
    std::int32_t offset = 0;
};

// The largest range one scan reads: it is copied out of the game in one piece, and scripts choose it
// (a module-sized range is the usual request).
inline constexpr std::uint64_t taille_max_scan = 512ull << 20;

// "48 8B 05 ?? ?? ?? ??": white space removed, then pairs of characters; a pair holding "?" is a
// wildcard, another pair reads as hexadecimal (a pair that does not read matches only 00), a last lone
// character is ignored. Never fails.
MotifSignature parser_motif(std::string_view texte, std::int32_t offset);

// The address of the first signature (in list order) that matches, at its lowest position, plus its
// offset; nothing when the range cannot be read whole or nothing matches.
std::optional<std::uint64_t> scanner_motif(MemoireProcessus& process, std::uint64_t adresse, std::uint64_t taille,
                                           std::span<const MotifSignature> signatures);

// A signature as a script gives it: pattern bytes, wildcard flags, offset.
struct CibleSignature {
    std::vector<std::uint8_t> pattern;
    std::vector<bool> mask;
    std::int32_t offset = 0;
};

// Scans the game the memory bridge holds; nothing when no game is attached.
std::optional<std::uint64_t> sigscan_pont(std::uint64_t adresse, std::uint64_t taille,
                                          std::span<const CibleSignature> cibles);

}  // namespace speedrun
