#include "plateforme/mise_de_cote.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "lib/texte_erreur.hpp"

namespace plateforme {
namespace {

namespace fs = std::filesystem;

std::string horodatage() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&maintenant, &local);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y%m%d-%H%M%S", &local);
    return texte;
}

// Renames without ever replacing: EEXIST when `vers` exists.
int renommer_sans_remplacer(const fs::path& de, const fs::path& vers) {
    if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, vers.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a second name, then the first one goes.
    if (::link(de.c_str(), vers.c_str()) != 0) return errno;
    if (::unlink(de.c_str()) != 0) {
        const int code = errno;
        ::unlink(vers.c_str());
        return code;
    }
    return 0;
}

}  // namespace

Resultat<fs::path> mettre_de_cote(const fs::path& fichier, std::string_view motif) {
    const std::string base = fmt::format("{}.{}-{}", fichier.filename().string(), motif, horodatage());
    for (int n = 1; n <= 100; ++n) {
        const fs::path vers = fichier.parent_path() / (n == 1 ? base : fmt::format("{}-{}", base, n));
        const int code = renommer_sans_remplacer(fichier, vers);
        if (code == 0) return vers;
        if (code != EEXIST) return echec(texte_errno(code));
    }
    return echec(texte_errno(EEXIST));
}

Resultat<void> creer_dossier_prive(const fs::path& dossier) {
    // Missing parents too, 0700 as well: the base folders' own rule for a folder an application creates.
    fs::path courant;
    struct stat infos {};
    for (const auto& partie : dossier) {
        courant /= partie;
        if (::stat(courant.c_str(), &infos) == 0 && S_ISDIR(infos.st_mode)) continue;
        if (::mkdir(courant.c_str(), 0700) != 0 && errno != EEXIST) return echec(texte_errno(errno));
    }
    if (::lstat(dossier.c_str(), &infos) != 0) return echec(texte_errno(errno));
    if (S_ISLNK(infos.st_mode)) return {};
    if (!S_ISDIR(infos.st_mode)) return echec(texte_errno(ENOTDIR));
    if ((infos.st_mode & 077) != 0 && ::chmod(dossier.c_str(), infos.st_mode & 0700) != 0) return echec(texte_errno(errno));
    return {};
}

}  // namespace plateforme
