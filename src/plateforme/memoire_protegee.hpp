#pragma once
// Memory for secrets (vault keys and records, passwords): guarded blocks that are never swapped to disk
// and are wiped when freed, and an allocator that zeroes what it gives back. The library behind it
// (libsodium) stays out of this header.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plateforme {

// Zeroes `taille` bytes at `debut` in a way the compiler cannot leave out.
void effacer_memoire(void* debut, std::size_t taille) noexcept;

// Overwrites a string's whole buffer (its capacity, not only its length) with zeros, then empties it.
void effacer_texte(std::string& texte) noexcept;

// A guarded block of `taille` bytes (guard pages around it, locked in memory), or null when none can be
// had. Freeing zeroes the whole block first.
void* allouer_protege(std::size_t taille) noexcept;
void liberer_protege(void* bloc) noexcept;

// Memory that is zeroed before it goes back to the allocator.
template <class T>
struct AllocateurEfface {
    using value_type = T;
    AllocateurEfface() = default;
    template <class U>
    AllocateurEfface(const AllocateurEfface<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        effacer_memoire(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const AllocateurEfface&, const AllocateurEfface&) { return true; }
};

using OctetsSecrets = std::vector<unsigned char, AllocateurEfface<unsigned char>>;

}  // namespace plateforme
