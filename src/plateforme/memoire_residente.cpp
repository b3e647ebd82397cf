#include "plateforme/memoire_residente.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <string_view>

namespace plateforme {

std::optional<std::uint64_t> memoire_residente() {
    // Opened once: each reading is then one read of a few bytes.
    static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::array<char, 128> tampon{};
    const ssize_t lu = ::pread(fd, tampon.data(), tampon.size(), 0);
    if (lu <= 0) return std::nullopt;
    // "size resident shared text lib data dt", in pages.
    const std::string_view texte(tampon.data(), static_cast<std::size_t>(lu));
    const auto espace = texte.find(' ');
    if (espace == std::string_view::npos) return std::nullopt;
    std::uint64_t pages = 0;
    if (std::from_chars(texte.data() + espace + 1, texte.data() + texte.size(), pages).ec != std::errc()) {
        return std::nullopt;
    }
    static const long taille_page = ::sysconf(_SC_PAGESIZE);
    return pages * static_cast<std::uint64_t>(taille_page > 0 ? taille_page : 4096);
}

}  // namespace plateforme
