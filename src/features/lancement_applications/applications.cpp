#include "features/lancement_applications/applications.hpp"

#include <algorithm>
#include <cstdlib>

#include "lib/utf8.hpp"
#include "plateforme/entrees_bureau.hpp"
#include "plateforme/minuscules.hpp"

namespace lancement_applications {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> decouper(std::string_view texte, char separateur) {
    std::vector<std::string> parties;
    std::size_t debut = 0;
    while (debut <= texte.size()) {
        const auto fin = std::min(texte.find(separateur, debut), texte.size());
        if (fin > debut) parties.emplace_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return parties;
}

// The words of an Exec value: double quotes group a word, inside them a backslash takes the next
// character as it is.
std::vector<std::string> mots_exec(std::string_view exec) {
    std::vector<std::string> mots;
    std::string mot;
    bool dans_mot = false;
    bool guillemets = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (guillemets) {
            if (c == '\\' && i + 1 < exec.size()) mot += exec[++i];
            else if (c == '"') guillemets = false;
            else mot += c;
        } else if (c == '"') {
            guillemets = true;
            dans_mot = true;
        } else if (c == ' ' || c == '\t') {
            if (dans_mot) mots.push_back(std::exchange(mot, {}));
            dans_mot = false;
        } else {
            mot += c;
            dans_mot = true;
        }
    }
    if (dans_mot) mots.push_back(std::move(mot));
    return mots;
}

// A word without its field codes (%f, %U…; "%%" is a percent sign).
std::string sans_codes(const std::string& mot) {
    std::string sortie;
    for (std::size_t i = 0; i < mot.size(); ++i) {
        if (mot[i] != '%') {
            sortie += mot[i];
        } else if (i + 1 < mot.size()) {
            if (mot[++i] == '%') sortie += '%';
        }
    }
    return sortie;
}

std::optional<ApplicationWindows> lire_entree(const fs::path& fichier, std::set<std::string>& ids_vus, const std::string& id) {
    if (!ids_vus.insert(id).second) return std::nullopt;  // an earlier folder's entry of this id wins
    const auto entree = plateforme::lire_entree_bureau(fichier);
    if (!entree || entree->type != "Application" || entree->cachee || entree->sans_affichage) return std::nullopt;
    if (entree->try_exec && !plateforme::programme_installe(*entree->try_exec)) return std::nullopt;
    if (!entree->exec) return std::nullopt;
    ApplicationWindows application;
    application.nom = entree->nom;
    if (application.nom.empty()) application.nom = utf8_avec_remplacement(fichier.stem().string());
    application.chemin = utf8_avec_remplacement(fichier.string());
    application.executable = executable_depuis_exec(*entree->exec).value_or(application.nom);
    return application;
}

void scanner(const fs::path& dossier, const fs::path& racine, std::set<std::string>& ids_vus,
             std::vector<ApplicationWindows>& liste) {
    std::error_code erreur;
    std::vector<fs::directory_entry> entrees;
    for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin; it.increment(erreur)) entrees.push_back(*it);
    std::sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entree : entrees) {
        std::error_code e;
        if (entree.is_directory(e)) {
            scanner(entree.path(), racine, ids_vus, liste);
            continue;
        }
        if (entree.path().extension() != ".desktop") continue;
        // The desktop id: the path below applications/ with "/" turned into "-".
        std::string id = entree.path().lexically_relative(racine).string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (auto application = lire_entree(entree.path(), ids_vus, id)) liste.push_back(std::move(*application));
    }
}

}  // namespace

std::vector<fs::path> dossiers_menu_demarrer() {
    std::vector<fs::path> dossiers;
    const char* donnees = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (donnees && *donnees == '/') dossiers.push_back(fs::path(donnees) / "applications");
    else if (home && *home) dossiers.push_back(fs::path(home) / ".local/share/applications");
    const char* systeme = std::getenv("XDG_DATA_DIRS");
    const std::string liste = systeme && *systeme ? systeme : "/usr/local/share/:/usr/share/";
    for (const auto& d : decouper(liste, ':')) {
        if (d.front() == '/') dossiers.push_back(fs::path(d) / "applications");
    }
    return dossiers;
}

void scanner_dossier_applications(const fs::path& dossier, std::set<std::string>& ids_vus,
                                  std::vector<ApplicationWindows>& liste) {
    scanner(dossier, dossier, ids_vus, liste);
}

std::optional<std::string> executable_depuis_exec(std::string_view exec) {
    auto mots = mots_exec(exec);
    std::size_t i = 0;
    if (i < mots.size() && fs::path(mots[i]).filename() == "env") {
        ++i;
        while (i < mots.size() && (mots[i].find('=') != std::string::npos || mots[i].starts_with("-"))) {
            // "-u NAME" and "-C DIR" take the next word with them.
            if (mots[i] == "-u" || mots[i] == "-C" || mots[i] == "--unset" || mots[i] == "--chdir") ++i;
            ++i;
        }
    }
    for (; i < mots.size(); ++i) {
        const std::string programme = sans_codes(mots[i]);
        if (programme.empty()) continue;
        auto nom = fs::path(programme).filename().string();
        if (nom.empty()) return std::nullopt;
        return utf8_avec_remplacement(nom);
    }
    return std::nullopt;
}

bool comparer_noms_applications(const ApplicationWindows& a, const ApplicationWindows& b) {
    return plateforme::minuscules(a.nom) < plateforme::minuscules(b.nom);
}

void dedoublonner_applications(std::vector<ApplicationWindows>& liste) {
    const auto fin = std::unique(liste.begin(), liste.end(),
                                 [](const auto& a, const auto& b) { return a.nom == b.nom && a.chemin == b.chemin; });
    liste.erase(fin, liste.end());
}

std::vector<ApplicationWindows> lister_applications(const std::vector<fs::path>& dossiers) {
    std::vector<ApplicationWindows> liste;
    std::set<std::string> ids_vus;
    for (const auto& dossier : dossiers) scanner_dossier_applications(dossier, ids_vus, liste);
    // Stable: records of equal names keep the scan's order (the user's folder first).
    std::vector<std::pair<std::string, std::size_t>> cles;
    for (std::size_t i = 0; i < liste.size(); ++i) cles.emplace_back(plateforme::minuscules(liste[i].nom), i);
    std::sort(cles.begin(), cles.end());
    std::vector<ApplicationWindows> triee;
    for (const auto& [cle, i] : cles) triee.push_back(std::move(liste[i]));
    dedoublonner_applications(triee);
    return triee;
}

}  // namespace lancement_applications
