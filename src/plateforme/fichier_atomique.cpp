#include "plateforme/fichier_atomique.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "lib/texte_erreur.hpp"

namespace plateforme {
namespace {

std::string erreur_systeme(std::string_view etape, int code) { return std::string(etape) + " : " + texte_errno(code); }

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

void synchroniser_dossier(const std::filesystem::path& dossier) {
    Descripteur fd(::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

Resultat<FichierTemporaire> FichierTemporaire::creer(const std::filesystem::path& cible, mode_t mode) {
    std::string temporaire = cible.string() + ".tmp-XXXXXX";
    Descripteur fd(::mkostemp(temporaire.data(), O_CLOEXEC));
    if (fd.get() < 0) return echec(erreur_systeme("création du fichier temporaire", errno));
    if (::fchmod(fd.get(), mode) != 0) {
        const int code = errno;
        ::unlink(temporaire.c_str());
        return echec(erreur_systeme("droits du fichier", code));
    }
    return FichierTemporaire(cible, std::move(temporaire), fd.relacher());
}

FichierTemporaire::FichierTemporaire(FichierTemporaire&& autre) noexcept
    : cible_(std::move(autre.cible_)), temporaire_(std::exchange(autre.temporaire_, {})), fd_(std::exchange(autre.fd_, -1)) {}

FichierTemporaire::~FichierTemporaire() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporaire_.empty()) ::unlink(temporaire_.c_str());
}

Resultat<void> FichierTemporaire::ecrire(std::string_view octets) {
    if (fd_ < 0) return echec(erreur_systeme("écriture", EBADF));
    return tout_ecrire(fd_, octets);
}

Resultat<void> FichierTemporaire::finir_ecriture() {
    if (fd_ < 0) return echec(erreur_systeme("fermeture", EBADF));
    if (::fsync(fd_) != 0) return echec(erreur_systeme("fsync", errno));
    if (::close(std::exchange(fd_, -1)) != 0) return echec(erreur_systeme("fermeture", errno));
    return {};
}

Resultat<void> FichierTemporaire::remplacer_cible() {
    if (auto r = finir_ecriture(); !r) return r;
    if (::rename(temporaire_.c_str(), cible_.c_str()) != 0) return echec(erreur_systeme("remplacement du fichier", errno));
    temporaire_.clear();
    synchroniser_dossier(cible_.parent_path());
    return {};
}

Resultat<void> FichierTemporaire::creer_cible(bool& existe) {
    existe = false;
    if (auto r = finir_ecriture(); !r) return r;
    // link() never replaces: the first creator wins.
    if (::link(temporaire_.c_str(), cible_.c_str()) != 0) {
        if (errno == EEXIST) {
            existe = true;
            return {};
        }
        return echec(erreur_systeme("création du fichier", errno));
    }
    synchroniser_dossier(cible_.parent_path());
    return {};
}

std::filesystem::path cible_des_liens(const std::filesystem::path& chemin) {
    std::filesystem::path courant = chemin;
    for (int saut = 0; saut < 40; ++saut) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(courant, ec))) break;
        const auto lien = std::filesystem::read_symlink(courant, ec);
        if (ec) break;
        courant = (lien.is_absolute() ? lien : courant.parent_path() / lien).lexically_normal();
    }
    return courant;
}

Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view octets, mode_t mode) {
    const auto cible = cible_des_liens(chemin);
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(cible, ec))) return echec(erreur_systeme("liens", ELOOP));
    auto fichier = FichierTemporaire::creer(cible, mode);
    if (!fichier) return echec(std::move(fichier.error()));
    if (auto r = fichier->ecrire(octets); !r) return r;
    return fichier->remplacer_cible();
}

Resultat<std::string> creer_fichier_exclusif(const std::filesystem::path& chemin, std::string_view octets,
                                             mode_t mode) {
    auto fichier = FichierTemporaire::creer(chemin, mode);
    if (!fichier) return echec(std::move(fichier.error()));
    if (auto r = fichier->ecrire(octets); !r) return echec(std::move(r.error()));
    bool existe = false;
    if (auto r = fichier->creer_cible(existe); !r) return echec(std::move(r.error()));
    if (!existe) return std::string(octets);
    // Every other creator reads the first one's bytes (a small file: a salt).
    auto lu = lire_fichier_borne(chemin, 1 << 20);
    if (!lu) return echec("lecture : " + lu.error());
    return lu;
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
    if (fd.get() < 0) return echec(texte_errno(errno));
    struct stat infos {};
    if (::fstat(fd.get(), &infos) != 0) return echec(texte_errno(errno));
    if (S_ISDIR(infos.st_mode)) return echec(texte_errno(EISDIR));
    if (!S_ISREG(infos.st_mode)) return echec("pas un fichier ordinaire");
    const auto trop_grand = [&] { return echec("fichier de plus de " + std::to_string(taille_max >> 20) + " Mio"); };
    if (static_cast<std::uint64_t>(infos.st_size) > taille_max) return trop_grand();
    std::string contenu;
    contenu.reserve(static_cast<std::size_t>(infos.st_size));
    const int erreur = lire_jusqu_au_bout(fd.get(), contenu, taille_max);
    if (erreur == EFBIG) return trop_grand();
    if (erreur != 0) return echec(texte_errno(erreur));
    return contenu;
}

}  // namespace plateforme
