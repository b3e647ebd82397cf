#pragma once
// The bound on the memory of the script context. JavaScriptCore sets no limit on its heap, and the exact
// reading of the heap walks every live object (seconds for a script holding millions of them), so it is
// taken only when the process's resident memory, cheap to read, has grown by a step since the last one:
// a script piling up memory is measured every step of its growth and stopped a step past the bound at
// most, while one that keeps its memory costs one read of a small file per call.

#include <cstdint>
#include <optional>

namespace speedrun {

// Far above what auto-splitters keep (a few megabytes), far below what would hurt a streaming machine.
inline constexpr std::uint64_t memoire_max_script = 256ull << 20;
inline constexpr std::uint64_t pas_mesure_memoire = 32ull << 20;

class GardeMemoire {
public:
    explicit GardeMemoire(std::uint64_t limite = memoire_max_script, std::uint64_t pas = pas_mesure_memoire)
        : limite_(limite), pas_(pas) {}

    // Given the process's resident memory (nothing when unknown), whether the heap must be measured now;
    // when it must, that figure becomes the reference the next steps count from.
    bool mesure_due(std::optional<std::uint64_t> residente);
    // Takes an exact reading of the heap; true when it passes the bound.
    bool enregistrer(std::uint64_t tas);

    std::uint64_t limite() const { return limite_; }
    std::uint64_t dernier_tas() const { return dernier_tas_; }

private:
    std::uint64_t limite_;
    std::uint64_t pas_;
    std::optional<std::uint64_t> reference_;  // the resident memory at the last reading
    std::uint64_t dernier_tas_ = 0;
    std::uint32_t sans_residente_ = 0;  // checks since the last reading, where resident memory is unknown
};

}  // namespace speedrun
