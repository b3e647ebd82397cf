#pragma once
// How much memory this test process holds, to check that something gave its memory back. Under
// AddressSanitizer it is the allocator's bytes in use: what is freed waits in its quarantine, still
// resident, and the script engine's heap then comes from malloc. Otherwise it is the resident memory.

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define QIV_MEMOIRE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QIV_MEMOIRE_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QIV_MEMOIRE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QIV_MEMOIRE_TSAN 1
#endif
#endif

#if defined(QIV_MEMOIRE_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

#include "plateforme/memoire_residente.hpp"

namespace aides {

// Whether memoire_tenue() shows memory given back. Under ThreadSanitizer it does not: the script engine's
// heap comes from its own allocator, which keeps freed pages for reuse, and the sanitizer keeps the shadow
// of every page that was touched, so a heap dropped whole still counts as resident.
#if defined(QIV_MEMOIRE_TSAN)
inline constexpr bool memoire_rendue_visible = false;
#else
inline constexpr bool memoire_rendue_visible = true;
#endif

inline std::uint64_t memoire_tenue() {
#if defined(QIV_MEMOIRE_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return plateforme::memoire_residente().value_or(0);
#endif
}

}  // namespace aides
