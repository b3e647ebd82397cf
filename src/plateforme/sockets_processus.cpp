#include "plateforme/sockets_processus.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <system_error>
#include <vector>

#include "lib/utf8.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace plateforme {
namespace fs = std::filesystem;

namespace {

// "socket:[12345]" gives 12345.
std::optional<std::uint64_t> inode_socket(std::string_view cible) {
    if (!cible.starts_with("socket:[") || !cible.ends_with(']')) return std::nullopt;
    cible = cible.substr(8, cible.size() - 9);
    std::uint64_t inode = 0;
    const auto [p, e] = std::from_chars(cible.data(), cible.data() + cible.size(), inode);
    if (e != std::errc() || p != cible.data() + cible.size()) return std::nullopt;
    return inode;
}

}  // namespace

std::vector<std::optional<pid_t>> detenteurs_sockets(std::span<const std::uint64_t> inodes, const fs::path& racine) {
    if (inodes.empty()) return {};
    // One pass over every descriptor of every process: the first holder of each inode.
    std::map<std::uint64_t, pid_t> detenteurs;
    std::error_code ec;
    for (fs::directory_iterator it(racine, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        pid_t pid = 0;
        const auto [p, e] = std::from_chars(nom.data(), nom.data() + nom.size(), pid);
        if (e != std::errc() || p != nom.data() + nom.size()) continue;
        std::error_code ec_fd;
        for (fs::directory_iterator fd(it->path() / "fd", ec_fd); !ec_fd && fd != fs::directory_iterator();
             fd.increment(ec_fd)) {
            std::error_code ec_lien;
            const auto cible = fs::read_symlink(fd->path(), ec_lien);
            if (ec_lien) continue;
            const auto inode = inode_socket(cible.native());
            if (inode && std::ranges::find(inodes, *inode) != inodes.end()) detenteurs.try_emplace(*inode, pid);
        }
    }
    std::vector<std::optional<pid_t>> resultat;
    for (const auto inode : inodes) {
        const auto trouve = detenteurs.find(inode);
        resultat.push_back(trouve != detenteurs.end() ? std::optional<pid_t>(trouve->second) : std::nullopt);
    }
    return resultat;
}

std::optional<std::string> nom_processus(pid_t pid, const fs::path& racine) {
    auto nom = lire_fichier_entier(racine / std::to_string(pid) / "comm");
    if (!nom) return std::nullopt;
    if (nom->ends_with('\n')) nom->pop_back();
    return utf8_avec_remplacement(*nom);
}

std::optional<std::string> nom_utilisateur(std::uint32_t uid) {
    long taille = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(static_cast<std::size_t>(taille > 0 ? taille : 4096));
    passwd entree{};
    passwd* trouve = nullptr;
    while (getpwuid_r(uid, &entree, tampon.data(), tampon.size(), &trouve) == ERANGE && tampon.size() < (1u << 20)) {
        tampon.resize(tampon.size() * 2);
    }
    if (trouve == nullptr || trouve->pw_name == nullptr) return std::nullopt;
    return utf8_avec_remplacement(trouve->pw_name);
}

}  // namespace plateforme
