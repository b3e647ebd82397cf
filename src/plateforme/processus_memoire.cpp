#include "plateforme/processus_memoire.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "lib/texte_erreur.hpp"

namespace plateforme {
namespace {

constexpr std::string_view supprime = " (deleted)";

std::string_view sans_supprime(std::string_view chemin) {
    if (chemin.ends_with(supprime)) chemin.remove_suffix(supprime.size());
    return chemin;
}

// The whole content of a /proc file (their size is not known in advance), or nothing.
std::optional<std::string> lire_fichier_proc(const char* chemin) {
    const int fd = ::open(chemin, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string contenu;
    std::array<char, 16384> bloc;
    for (;;) {
        const ssize_t lu = ::read(fd, bloc.data(), bloc.size());
        if (lu < 0 && errno == EINTR) continue;
        if (lu < 0) {
            const int erreur = errno;
            ::close(fd);
            errno = erreur;
            return std::nullopt;
        }
        if (lu == 0) break;
        contenu.append(bloc.data(), static_cast<std::size_t>(lu));
    }
    ::close(fd);
    return contenu;
}

std::optional<std::uint64_t> hexa(std::string_view texte) {
    std::uint64_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur, 16);
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    return valeur;
}

// "55d0c0a00000-55d0c0a21000 r-xp 00002000 08:01 1234    /usr/bin/jeu"
std::optional<ZoneMemoire> lire_ligne_zone(std::string_view ligne) {
    const auto tiret = ligne.find('-');
    const auto espace = ligne.find(' ');
    if (tiret == std::string_view::npos || espace == std::string_view::npos || tiret > espace) return std::nullopt;
    const auto debut = hexa(ligne.substr(0, tiret));
    const auto fin = hexa(ligne.substr(tiret + 1, espace - tiret - 1));
    if (!debut || !fin || ligne.size() < espace + 5) return std::nullopt;
    ZoneMemoire zone{*debut, *fin, ligne[espace + 1] == 'r', ligne[espace + 3] == 'x', {}};
    // Five fields before the path: address, permissions, offset, device, inode.
    std::size_t pos = espace;
    for (int champ = 0; champ < 4 && pos != std::string_view::npos; ++champ) {
        pos = ligne.find_first_not_of(' ', pos);
        if (pos != std::string_view::npos) pos = ligne.find(' ', pos);
    }
    if (pos != std::string_view::npos) {
        pos = ligne.find_first_not_of(' ', pos);
        if (pos != std::string_view::npos) zone.chemin = sans_supprime(ligne.substr(pos));
    }
    return zone;
}

}  // namespace

void parcourir_processus(const std::function<bool(const ProcessusListe&)>& voir) {
    DIR* dossier = ::opendir("/proc");
    if (dossier == nullptr) return;
    const pid_t moi = ::getpid();
    std::array<char, PATH_MAX> cible{};
    ProcessusListe vu;
    while (const dirent* entree = ::readdir(dossier)) {
        const std::string_view nom = entree->d_name;
        pid_t pid = 0;
        const auto [fin, erreur] = std::from_chars(nom.data(), nom.data() + nom.size(), pid);
        if (erreur != std::errc() || fin != nom.data() + nom.size() || pid <= 0 || pid == moi) continue;
        char lien[64];
        *fmt::format_to_n(lien, sizeof lien - 1, "{}/exe", nom).out = '\0';
        const ssize_t taille = ::readlinkat(::dirfd(dossier), lien, cible.data(), cible.size());
        if (taille <= 0) continue;
        vu.pid = pid;
        vu.executable.assign(sans_supprime(std::string_view(cible.data(), static_cast<std::size_t>(taille))));
        if (!voir(vu)) break;
    }
    ::closedir(dossier);
}

std::optional<std::string> nom_court_processus(pid_t pid) {
    char chemin[64];
    *fmt::format_to_n(chemin, sizeof chemin - 1, "/proc/{}/comm", pid).out = '\0';
    auto contenu = lire_fichier_proc(chemin);
    if (!contenu) return std::nullopt;
    if (contenu->ends_with('\n')) contenu->pop_back();
    return contenu;
}

bool est_chargeur_wine(std::string_view executable) {
    const auto barre = executable.rfind('/');
    const auto nom = barre == std::string_view::npos ? executable : executable.substr(barre + 1);
    return nom == "wine" || nom == "wine64" || nom == "wine-preloader" || nom == "wine64-preloader";
}

Resultat<std::vector<ZoneMemoire>> lire_zones(pid_t pid) {
    char chemin[64];
    *fmt::format_to_n(chemin, sizeof chemin - 1, "/proc/{}/maps", pid).out = '\0';
    const auto contenu = lire_fichier_proc(chemin);
    if (!contenu) return echec(texte_errno(errno));
    std::vector<ZoneMemoire> zones;
    std::string_view reste = *contenu;
    while (!reste.empty()) {
        const auto fin = reste.find('\n');
        if (auto zone = lire_ligne_zone(reste.substr(0, fin))) zones.push_back(std::move(*zone));
        if (fin == std::string_view::npos) break;
        reste.remove_prefix(fin + 1);
    }
    return zones;
}

Resultat<int> ouvrir_pidfd(pid_t pid) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) {
        const int erreur = errno;
        auto texte = echec(texte_errno(erreur));
        errno = erreur;  // the caller tells "no pidfds here" (ENOSYS) from the others
        return texte;
    }
    return static_cast<int>(fd);
}

bool processus_vivant(int pidfd) {
    if (pidfd < 0) return false;
    pollfd attente{pidfd, POLLIN, 0};
    int pret = 0;
    do {
        pret = ::poll(&attente, 1, 0);
    } while (pret < 0 && errno == EINTR);
    // Readable once the process has ended.
    return pret == 0;
}

std::optional<std::uint64_t> instant_demarrage(pid_t pid) {
    char chemin[64];
    *fmt::format_to_n(chemin, sizeof chemin - 1, "/proc/{}/stat", pid).out = '\0';
    const auto contenu = lire_fichier_proc(chemin);
    if (!contenu) return std::nullopt;
    // "pid (comm) state …": the name may hold anything, so fields are counted after its last ')'.
    const auto fin_nom = contenu->rfind(')');
    if (fin_nom == std::string::npos) return std::nullopt;
    std::string_view champs = std::string_view(*contenu).substr(fin_nom + 1);
    std::uint64_t demarrage = 0;
    for (int numero = 3; numero <= 22; ++numero) {
        const auto debut = champs.find_first_not_of(' ');
        if (debut == std::string_view::npos) return std::nullopt;
        champs.remove_prefix(debut);
        const auto fin = champs.find(' ');
        const auto champ = champs.substr(0, fin);
        if (numero == 3 && (champ == "Z" || champ == "X")) return std::nullopt;
        if (numero == 22 && std::from_chars(champ.data(), champ.data() + champ.size(), demarrage).ec != std::errc()) {
            return std::nullopt;
        }
        if (fin == std::string_view::npos && numero < 22) return std::nullopt;
        champs.remove_prefix(fin == std::string_view::npos ? champs.size() : fin);
    }
    return demarrage;
}

bool lire_memoire_distante(pid_t pid, std::uint64_t adresse, std::span<std::uint8_t> tampon) {
    std::size_t lus = 0;
    while (lus < tampon.size()) {
        if (adresse + lus < adresse) {  // the range wraps past the top of the address space
            errno = EFAULT;
            return false;
        }
        iovec local{tampon.data() + lus, tampon.size() - lus};
        iovec distant{reinterpret_cast<void*>(static_cast<std::uintptr_t>(adresse + lus)), tampon.size() - lus};
        const ssize_t n = ::process_vm_readv(pid, &local, 1, &distant, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EFAULT;
            return false;
        }
        lus += static_cast<std::size_t>(n);
    }
    return true;
}

std::string raison_lecture_refusee(int erreur) {
    std::string texte = texte_errno(erreur);
    if (erreur != EPERM && erreur != EACCES) return texte;
    if (const auto politique = lire_fichier_proc("/proc/sys/kernel/yama/ptrace_scope")) {
        std::string_view valeur = *politique;
        while (!valeur.empty() && (valeur.back() == '\n' || valeur.back() == ' ')) valeur.remove_suffix(1);
        if (!valeur.empty() && valeur != "0") texte += fmt::format(" (kernel.yama.ptrace_scope = {})", valeur);
    }
    return texte;
}

}  // namespace plateforme
