#include "plateforme/fichier_atomique.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plateforme {
namespace {

std::string erreur_systeme(std::string_view etape, int code) { return std::string(etape) + " : " + std::strerror(code); }

class Descripteur {
public:
    explicit Descripteur(int fd) : fd_(fd) {}
    ~Descripteur() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int get() const { return fd_; }
    int relacher() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Appends what is left to read to `contenu`; 0, the failing read's error, or EFBIG past `taille_max` bytes.
int lire_jusqu_au_bout(int fd, std::string& contenu, std::uint64_t taille_max) {
    char tampon[65536];
    for (;;) {
        const auto n = ::read(fd, tampon, sizeof tampon);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (contenu.size() + static_cast<std::size_t>(n) > taille_max) return EFBIG;
        contenu.append(tampon, static_cast<std::size_t>(n));
    }
}

Resultat<void> tout_ecrire(int fd, std::string_view octets) {
    while (!octets.empty()) {
        const auto n = ::write(fd, octets.data(), octets.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return echec(erreur_systeme("écriture", errno));
        }
        octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// A temporary file beside `chemin`, filled and flushed; its path goes into `temporaire`.
Resultat<void> ecrire_temporaire(const std::filesystem::path& chemin, std::string_view octets, mode_t mode,
                                 std::string& temporaire) {
    temporaire = chemin.string() + ".tmp-XXXXXX";
    Descripteur fd(::mkostemp(temporaire.data(), O_CLOEXEC));
    if (fd.get() < 0) return echec(erreur_systeme("création du fichier temporaire", errno));
    auto ok = [&]() -> Resultat<void> {
        if (::fchmod(fd.get(), mode) != 0) return echec(erreur_systeme("droits du fichier", errno));
        if (auto r = tout_ecrire(fd.get(), octets); !r) return r;
        if (::fsync(fd.get()) != 0) return echec(erreur_systeme("fsync", errno));
        if (::close(fd.relacher()) != 0) return echec(erreur_systeme("fermeture", errno));
        return {};
    }();
    if (!ok) ::unlink(temporaire.c_str());
    return ok;
}

void synchroniser_dossier(const std::filesystem::path& dossier) {
    Descripteur fd(::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view octets, mode_t mode) {
    std::string temporaire;
    if (auto r = ecrire_temporaire(chemin, octets, mode, temporaire); !r) return r;
    if (::rename(temporaire.c_str(), chemin.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporaire.c_str());
        return echec(erreur_systeme("remplacement du fichier", code));
    }
    synchroniser_dossier(chemin.parent_path());
    return {};
}

Resultat<std::string> creer_fichier_exclusif(const std::filesystem::path& chemin, std::string_view octets,
                                             mode_t mode) {
    std::string temporaire;
    if (auto r = ecrire_temporaire(chemin, octets, mode, temporaire); !r) return echec(r.error());
    // link() never replaces: the first creator wins and every other one reads its bytes.
    const int lien = ::link(temporaire.c_str(), chemin.c_str());
    const int code = errno;
    ::unlink(temporaire.c_str());
    if (lien != 0 && code != EEXIST) return echec(erreur_systeme("création du fichier", code));
    if (lien == 0) {
        synchroniser_dossier(chemin.parent_path());
        return std::string(octets);
    }
    return lire_fichier_entier(chemin);
}

Resultat<std::string> lire_fichier_entier(const std::filesystem::path& chemin) {
    Descripteur fd(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return echec(erreur_systeme("ouverture", errno));
    std::string contenu;
    if (const int erreur = lire_jusqu_au_bout(fd.get(), contenu, std::numeric_limits<std::uint64_t>::max()); erreur != 0) {
        return echec(erreur_systeme("lecture", erreur));
    }
    return contenu;
}

Resultat<std::string> lire_fichier_borne(const std::filesystem::path& chemin, std::uint64_t taille_max) {
    Descripteur fd(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return echec(std::strerror(errno));
    struct stat infos {};
    if (::fstat(fd.get(), &infos) != 0) return echec(std::strerror(errno));
    if (S_ISDIR(infos.st_mode)) return echec(std::strerror(EISDIR));
    if (!S_ISREG(infos.st_mode)) return echec("pas un fichier ordinaire");
    std::string contenu;
    const int erreur = lire_jusqu_au_bout(fd.get(), contenu, taille_max);
    if (erreur == EFBIG) return echec("fichier de plus de " + std::to_string(taille_max >> 20) + " Mio");
    if (erreur != 0) return echec(std::strerror(erreur));
    return contenu;
}

}  // namespace plateforme
