#include "app/journal_processus.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "lib/identite.hpp"
#include "lib/journal_sortie.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/environnement.hpp"

namespace journal {
namespace {

// Appends each record with one write(2) on a descriptor opened with O_APPEND, so lines of other
// processes appending to the same file never interleave inside a line and nothing waits in a buffer.
class SortieFichier final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit SortieFichier(int descripteur) : descripteur_(descripteur) {}
    ~SortieFichier() override { ::close(descripteur_); }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t tampon;
        formatter_->format(message, tampon);
        const char* donnees = tampon.data();
        std::size_t reste = tampon.size();
        while (reste > 0) {
            const ssize_t ecrit = ::write(descripteur_, donnees, reste);
            if (ecrit < 0 && errno == EINTR) continue;
            if (ecrit <= 0) return;
            donnees += ecrit;
            reste -= static_cast<std::size_t>(ecrit);
        }
    }
    void flush_() override {}

private:
    int descripteur_;
};

Filtre filtre_processus() {
    return Filtre::depuis_texte(plateforme::variable_environnement(variable_filtre).value_or("info"));
}

Style style_processus() {
    const auto valeur = plateforme::variable_environnement(variable_style);
    return lire_style(valeur ? std::optional<std::string_view>(*valeur) : std::nullopt);
}

void repli_stderr(const std::string& ligne) {
    std::fprintf(stderr, "%s\n", ligne.c_str());
    const Style style = style_processus();
    const bool couleurs = style == Style::toujours || (style == Style::automatique && isatty(STDERR_FILENO) == 1);
    installer(std::make_shared<spdlog::sinks::stderr_sink_mt>(), filtre_processus(), couleurs);
}

}  // namespace

std::optional<std::filesystem::path> installer_journal_processus(const std::filesystem::path& dossier) {
    // Child processes inherit the default filter from here on.
    if (!plateforme::variable_environnement(variable_filtre)) {
        ::setenv(std::string(variable_filtre).c_str(), "info", 1);
    }

    std::error_code erreur;
    const bool cree = std::filesystem::create_directories(dossier, erreur);
    if (erreur) {
        repli_stderr(fmt::format("[App] Impossible de créer le dossier de log {} : {} — fallback stderr",
                                 dossier.string(), texte_erreur(erreur)));
        return std::nullopt;
    }
    // The log holds chat lines, logins and addresses: keep the folder and the file to the user.
    if (cree) std::filesystem::permissions(dossier, std::filesystem::perms::owner_all, erreur);

    const auto fichier = dossier / nom_fichier_journal;
    const int descripteur = ::open(fichier.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (descripteur < 0) {
        const std::error_code cause(errno, std::system_category());
        repli_stderr(fmt::format("[App] Impossible d'ouvrir le fichier de log {} : {} — fallback stderr",
                                 fichier.string(), texte_erreur(cause)));
        return std::nullopt;
    }
    installer(std::make_shared<SortieFichier>(descripteur), filtre_processus(),
              style_processus() == Style::toujours);
    return fichier;
}

void ecrire_banniere(const std::filesystem::path& fichier) {
    info(cible_racine, "{}", std::string(56, '='));
    info(cible_racine, "[App] Démarrage — {} v{}", nom_app, version_app);
    info(cible_racine, "[App] Fichier de log : {}", fichier.string());
}

}  // namespace journal
