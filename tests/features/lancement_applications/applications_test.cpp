// CTest labels: tsan
// The desktop's application list from a tree of desktop entries (the user's folder, then the system's),
// the program name read from Exec, and the launcher, which starts only what the list returned.

#include <gtest/gtest.h>

#include <sstream>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "features/lancement_applications/applications.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "features/lancement_applications/lanceur.hpp"
#include "lib/contrat/ecriture.hpp"

namespace fs = std::filesystem;
using namespace lancement_applications;
using namespace std::chrono_literals;

namespace {

const fs::path bureau = fs::path(QIV_SOURCES) / "tests/features/lancement_applications/bureau";

std::string lignes(const std::vector<ApplicationWindows>& liste) {
    std::ostringstream texte;
    for (const auto& a : liste) {
        texte << a.nom << " | " << fs::path(a.chemin).lexically_relative(bureau).string() << " | " << a.executable << "\n";
    }
    return texte.str();
}

}  // namespace

TEST(ApplicationsBureau, ListeTrieeMasqueesExclueesEtEntreeDeLUtilisateurPrioritaire) {
    const auto liste = lister_applications({bureau / "utilisateur/applications", bureau / "systeme/applications"});
    // Hidden by the user's entry of the same id, NoDisplay, a TryExec program missing, a link, no Exec and
    // an extension in capitals are all left out; nested folders are read; names sort by lower case, so É
    // comes after every plain letter; equal names keep the folders' order.
    EXPECT_EQ(lignes(liste),
              "Alpha | systeme/applications/alpha.desktop | alpha\n"
              "Alpha | systeme/applications/meme-nom.desktop | alpha2\n"
              "Doublon | utilisateur/applications/doublon.desktop | doublon-utilisateur\n"
              "Minecraft | utilisateur/applications/jeux/minecraft.desktop | minecraft-launcher\n"
              "Profond | systeme/applications/autre/sous/profond.desktop | profond\n"
              "sans-nom | systeme/applications/autre/sous/sans-nom.desktop | sans-nom\n"
              "Shell | systeme/applications/essai-present.desktop | sh\n"
              "zeta | utilisateur/applications/zeta.desktop | zeta-bin\n"
              "Éditeur | utilisateur/applications/editeur.desktop | lancer\n");
    const Json json = contrat::json_de(liste);
    EXPECT_EQ(json[0].dump(), R"({"nom":"Alpha","chemin":")" + (bureau / "systeme/applications/alpha.desktop").string() +
                                  R"(","executable":"alpha"})");
}

TEST(ApplicationsBureau, DossiersAbsentsOuVidesDonnentUneListeVide) {
    EXPECT_TRUE(lister_applications({}).empty());
    EXPECT_TRUE(lister_applications({bureau / "inexistant"}).empty());
}

TEST(ApplicationsBureau, ProgrammeLuDansExec) {
    const std::pair<std::string_view, std::optional<std::string>> cas[] = {
        {"foo %U", "foo"},
        {"/usr/bin/foo --x %f", "foo"},
        {R"("/opt/My App/run" %f)", "run"},
        {R"("/opt/a \"b\"/jeu")", "jeu"},
        {"env A=1 B=2 /usr/games/jeu %u", "jeu"},
        {"/usr/bin/env -u X A=1 prog", "prog"},
        {"%U", std::nullopt},
        {"", std::nullopt},
        {"prog%%x", "prog%x"},
    };
    for (const auto& [exec, attendu] : cas) EXPECT_EQ(executable_depuis_exec(exec), attendu) << exec;
}

TEST(ApplicationsBureau, DossiersXdgDansLOrdre) {
    aides::VariableEnvironnement donnees("XDG_DATA_HOME", "/d/maison");
    aides::VariableEnvironnement systeme("XDG_DATA_DIRS", "/a:relatif::/b/");
    const auto dossiers = dossiers_menu_demarrer();
    ASSERT_EQ(dossiers.size(), 3u);
    EXPECT_EQ(dossiers[0], "/d/maison/applications");
    EXPECT_EQ(dossiers[1], "/a/applications");
    EXPECT_EQ(dossiers[2], "/b/applications");
    aides::VariableEnvironnement sans_donnees("XDG_DATA_HOME", std::nullopt);
    aides::VariableEnvironnement maison("HOME", "/h");
    aides::VariableEnvironnement sans_systeme("XDG_DATA_DIRS", std::nullopt);
    const auto defauts = dossiers_menu_demarrer();
    ASSERT_EQ(defauts.size(), 3u);
    EXPECT_EQ(defauts[0], "/h/.local/share/applications");
    EXPECT_EQ(defauts[1], "/usr/local/share/applications");
    EXPECT_EQ(defauts[2], "/usr/share/applications");
}

TEST(Lanceur, SeuleUneApplicationListeeSeLanceSansShell) {
    aides::DossierTemporaire dossier;
    const fs::path marque = dossier / "lance 1";
    // A file name with a blank: the launch passes it as one argument.
    aides::ecrire_fichier(dossier / "donnees/applications/marqueur.desktop",
                          "[Desktop Entry]\nType=Application\nName=Marqueur\nExec=touch \"" + marque.string() +
                              "\" %U\n");
    aides::VariableEnvironnement donnees("XDG_DATA_HOME", (dossier / "donnees").string());
    aides::VariableEnvironnement systeme("XDG_DATA_DIRS", (dossier / "vide").string());
    aides::CaptureJournal journal;
    aides::BancCommandes banc;
    enregistrer_commandes(banc.registre);
    const std::string chemin = (dossier / "donnees/applications/marqueur.desktop").string();

    // Before any listing, and for a path the list never returned, nothing starts.
    const auto avant = banc.appeler("lancer_application", Json{{"cheminOuExe", chemin}});
    EXPECT_EQ(aides::erreur(*avant), "Impossible de lancer '" + chemin + "' : application absente de la liste");
    const auto invente = banc.appeler("lancer_application", Json{{"cheminOuExe", "/usr/bin/touch"}});
    EXPECT_EQ(aides::erreur(*invente), "Impossible de lancer '/usr/bin/touch' : application absente de la liste");

    const auto liste = banc.appeler("lister_applications_windows");
    ASSERT_TRUE(liste && *liste);
    EXPECT_EQ((*liste)->dump(),
              R"([{"nom":"Marqueur","chemin":")" + chemin + R"(","executable":"touch"}])");
    EXPECT_TRUE(journal.contient("[LancementApps] 1 application(s) trouvée(s)"));

    const auto lance = banc.appeler("lancer_application", Json{{"cheminOuExe", chemin}});
    ASSERT_TRUE(lance && *lance) << aides::erreur(*lance);
    EXPECT_EQ(**lance, Json(true));
    EXPECT_TRUE(aides::attendre_que([&] { return fs::exists(marque); }, 10s));
    EXPECT_TRUE(journal.contient("[LancementApps] Application lancée : " + chemin));
}

TEST(Lanceur, AgeDuLancementSurLHorlogeDuLancement) {
    aides::DossierTemporaire dossier;
    const fs::path entree = dossier / "donnees/applications/vrai.desktop";
    aides::ecrire_fichier(entree, "[Desktop Entry]\nType=Application\nName=Vrai\nExec=true\n");
    autoriser_applications({{"Vrai", entree.string(), "true"}});
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    for (const auto& [age, gardee] : {std::pair{60s, true}, {61s, false}}) {
        SCOPED_TRACE(age.count());
        ASSERT_TRUE(lancer(entree.string(), horloge));
        horloge->avancer(age);
        // Taken by the first look, when it is young enough.
        EXPECT_EQ(prendre_dernier_lancement().has_value(), gardee);
        EXPECT_FALSE(prendre_dernier_lancement());
    }
}
