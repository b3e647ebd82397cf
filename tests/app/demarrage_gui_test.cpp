// The program as a process: its log, its fall-backs to standard error and the single-instance rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path journal_relatif = ".local/state/com.kestrune.qiv.dashboard/qiv-dashboard.log";

// Every folder of the program under `home`, unless `environnement` says otherwise.
aides::Processus lancer(const fs::path& home, std::vector<std::string> environnement = {}) {
    for (std::string defaut : {"XDG_STATE_HOME=", "XDG_DATA_HOME=", "QIV_LOG=info"}) {
        const auto nom = defaut.substr(0, defaut.find('=') + 1);
        if (std::ranges::none_of(environnement, [&](const std::string& v) { return v.starts_with(nom); })) {
            environnement.push_back(defaut);
        }
    }
    environnement.push_back("HOME=" + home.string());
    return aides::Processus({QIV_EXECUTABLE}, environnement);
}

bool contient(const std::string& texte, std::string_view morceau) { return texte.find(morceau) != std::string::npos; }

}  // namespace

TEST(Demarrage, JournalBanniereEtSortiePropre) {
    aides::DossierTemporaire home;
    auto programme = lancer(home.chemin());
    const auto journal = [&] { return aides::lire_fichier(home / journal_relatif); };
    ASSERT_TRUE(aides::attendre_que([&] { return contient(journal(), "vidage du cache"); }, 60s)) << programme.erreurs();
    programme.signaler(SIGTERM);
    ASSERT_EQ(programme.attendre(60s), 0) << programme.erreurs();

    const std::string texte = journal();
    EXPECT_TRUE(contient(texte, "] " + std::string(56, '=') + "\n"));
    EXPECT_TRUE(contient(texte, "INFO  qiv_deck_2026_lib] [App] Démarrage — QIV Dashboard v1.8.1\n"));
    EXPECT_TRUE(contient(texte, "[App] Fichier de log : " + (home / journal_relatif).string()));
    EXPECT_TRUE(contient(texte, "[App] Version changée (nouvelle installation → 1.8.1), vidage du cache WebKitGTK..."));
    EXPECT_TRUE(contient(texte, "[App] ExitRequested — nettoyage en cours"));
    const std::regex ligne(R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ (ERROR|WARN |INFO |DEBUG|TRACE) [a-z0-9_:]+\] .*)");
    std::istringstream lignes(texte);
    for (std::string l; std::getline(lignes, l);) {
        EXPECT_TRUE(std::regex_match(l, ligne) || l.starts_with("    ")) << l;
    }
    EXPECT_EQ(aides::lire_fichier(home / ".local/state/com.kestrune.qiv.dashboard/cache_version.txt"), "1.8.1");
    EXPECT_EQ(fs::status(home / journal_relatif).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Demarrage, RepliSurErreurStandardSansBanniere) {
    struct Cas { std::string_view nom; std::string attendu; };
    const Cas cas[] = {
        {"dossier", "[App] Impossible de créer le dossier de log "},
        {"fichier", "[App] Impossible d'ouvrir le fichier de log "},
    };
    for (const auto& c : cas) {
        aides::DossierTemporaire home;
        std::vector<std::string> environnement;
        if (c.nom == "dossier") {
            // The state folder is a plain file: nothing can be created below it.
            aides::ecrire_fichier(home / "etat", "x");
            environnement.push_back("XDG_STATE_HOME=" + (home / "etat").string());
        } else {
            fs::create_directories(home / journal_relatif);  // a folder where the log file should be
        }
        auto programme = lancer(home.chemin(), environnement);
        ASSERT_TRUE(aides::attendre_que([&] { return contient(programme.erreurs(), "vidage du cache"); }, 60s))
            << c.nom << " : " << programme.erreurs();
        programme.signaler(SIGTERM);
        programme.attendre(60s);
        const std::string erreurs = programme.erreurs();
        EXPECT_TRUE(contient(erreurs, c.attendu)) << erreurs;
        EXPECT_TRUE(contient(erreurs, " — fallback stderr\n")) << erreurs;
        EXPECT_FALSE(contient(erreurs, "Démarrage")) << "no banner without the log file";
        EXPECT_TRUE(contient(erreurs, "INFO  qiv_deck_2026_lib] [App] Version changée")) << "records go to stderr";
    }
}

TEST(Demarrage, UneSeuleInstanceParDossierDeDonnees) {
    aides::DossierTemporaire home, autre_home;
    const auto journal = [&] { return aides::lire_fichier(home / journal_relatif); };
    auto ancienne = lancer(home.chemin());
    ASSERT_TRUE(aides::attendre_que([&] { return contient(journal(), "vidage du cache"); }, 60s));
    auto autre = lancer(autre_home.chemin());
    ASSERT_TRUE(aides::attendre_que([&] { return fs::exists(autre_home / journal_relatif); }, 60s));

    auto nouvelle = lancer(home.chemin());
    EXPECT_EQ(ancienne.attendre(60s), 128 + SIGKILL);
    EXPECT_TRUE(aides::attendre_que(
        [&] { return contient(journal(), fmt::format("[App] Ancienne instance détectée (PID {}), arrêt...", ancienne.pid())); },
        60s));
    EXPECT_TRUE(nouvelle.vivant());
    EXPECT_TRUE(autre.vivant()) << "an instance working on other data is left alone";

    for (auto* p : {&nouvelle, &autre}) {
        p->signaler(SIGTERM);
        EXPECT_EQ(p->attendre(60s), 0);
    }
}
