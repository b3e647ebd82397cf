#include "app/cache_webview.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "lib/identite.hpp"
#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"
#include "lib/utf8.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace fs = std::filesystem;

namespace {

std::string version_precedente(const fs::path& marqueur) {
    const auto lu = plateforme::lire_fichier_entier(marqueur);
    if (!lu) return {};
    const std::string& texte = *lu;
    if (!utf8_valide(texte)) return {};
    const auto debut = texte.find_first_not_of(" \t\r\n\f\v");
    if (debut == std::string::npos) return {};
    const auto fin = texte.find_last_not_of(" \t\r\n\f\v");
    return texte.substr(debut, fin - debut + 1);
}

std::error_code ecrire_marqueur(const fs::path& marqueur) {
    const int descripteur = ::open(marqueur.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descripteur < 0) return {errno, std::system_category()};
    std::error_code erreur;
    if (::write(descripteur, version_app.data(), version_app.size()) != static_cast<ssize_t>(version_app.size())) {
        erreur = {errno, std::system_category()};
    }
    if (::close(descripteur) != 0 && !erreur) erreur = {errno, std::system_category()};
    return erreur;
}

}  // namespace

std::error_code supprimer_recursivement(const fs::path& chemin) {
    std::error_code erreur;
    fs::remove_all(chemin, erreur);
    return erreur;
}

void reinitialiser_cache_webview(const fs::path& dossier, const SuppressionDossier& supprimer) {
    const auto marqueur = dossier / nom_marqueur_version;
    const std::string precedente = version_precedente(marqueur);
    if (precedente == version_app) return;

    journal::info(journal::cible_racine, "[App] Version changée ({} → {}), vidage du cache WebKitGTK...",
                  precedente.empty() ? "nouvelle installation" : precedente, version_app);
    const auto cache = dossier / nom_dossier_webview;
    std::error_code present;
    if (fs::exists(fs::symlink_status(cache, present))) {
        if (const auto erreur = supprimer(cache); !erreur) {
            journal::info(journal::cible_racine, "[App] Cache WebKitGTK supprimé avec succès");
        } else {
            journal::attention(journal::cible_racine, "[App] Impossible de supprimer le cache WebKitGTK : {}",
                               texte_erreur(erreur));
            // What can still go goes: sub-folders one by one; plain files at the top stay.
            std::error_code liste;
            for (const auto& entree : fs::directory_iterator(cache, liste)) {
                std::error_code type;
                if (entree.is_directory(type) && !entree.is_symlink(type)) supprimer(entree.path());
            }
        }
    }

    if (const auto erreur = ecrire_marqueur(marqueur)) {
        journal::attention(journal::cible_racine, "[App] Impossible d'écrire cache_version.txt : {}", texte_erreur(erreur));
    }
}
