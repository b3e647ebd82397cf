// A streamer's first minutes, on the real window with a real OBS: the welcome modal and its clip, the
// password typed and "Connect OBS" clicked, the scenes shown and one switched by a click, the broadcast
// window opened, refreshed and closed, quit; then a restart that connects by itself with the saved
// password, and SIGTERM. A second journey resets everything and restarts from the page, which runs the
// program again as on its first run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

constexpr const char* modale = "return document.querySelector('.modale-bienvenue') !== null";
constexpr const char* obs_connecte = "return document.querySelector('.statut-obs.vert') !== null";

bool journal_contient(const Session& session, std::string_view texte, std::chrono::seconds delai = 20s) {
    return aides::attendre_que([&] { return session.journal().find(texte) != std::string::npos; }, delai);
}

}  // namespace

TEST(ParcoursE2E, PremiereConnexionObsScenesDiffusionEtRedemarrageAvecLeMotDePasseGarde) {
    aides::ObsReel obs;  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Jeu"}})) << "scène de test";
    // The source the broadcast refresh reloads (a colour source: any kind takes the settings it sends).
    ASSERT_TRUE(obs.requete("CreateInput", {{"sceneName", "Jeu"}, {"inputName", "QIV"}, {"inputKind", "color_source_v3"}}));
    const std::string url = "ws://127.0.0.1:" + obs.infos("PORT");
    aides::DossierTemporaire home;
    {
        Session session({.home = home.chemin()});
        ASSERT_TRUE(attendre_script(session, tableau_pret));
        ASSERT_TRUE(attendre_script(session, modale)) << session.journal();

        // The presentation clip plays in the web view (decoded frames, time moving).
        ASSERT_TRUE(attendre_script(session,
                                    "const v = document.querySelector('.modale-bienvenue video');"
                                    "return !!v && v.videoWidth > 0 && v.currentTime > 0.3 && !v.error",
                                    30s))
            << session.executer("const v = document.querySelector('.modale-bienvenue video');"
                                "return v ? {w: v.videoWidth, t: v.currentTime, e: v.error && v.error.message, r: v.readyState, p: v.paused, a: v.autoplay, m: v.muted} : null")
                   .dump()
            << session.erreurs().substr(session.erreurs().size() > 20000 ? session.erreurs().size() - 20000 : 0);
        session.capture_ecran("parcours-bienvenue");

        // The automatic attempt found no password: the block explains it and keeps explaining it while the
        // core retries, without an error notification the user did not cause.
        ASSERT_TRUE(attendre_script(
            session, "return document.querySelector('[data-bloc=obs] .erreur strong')?.textContent === 'OBS requiert un mot de passe'", 20s));
        EXPECT_EQ(session.executer("return document.querySelectorAll('.notification.type-erreur').length"), 0);

        // The address and the password OBS wrote, typed; "Connect OBS" clicked.
        saisir(session, "[data-bloc=obs] input[type=text]", url);
        saisir(session, "[data-bloc=obs] input[type=password]", obs.infos("MOT_DE_PASSE"));
        cliquer_pointeur(session, "[data-bloc=obs] button.principal");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-bloc=obs] .pastille.verte') !== null", 30s))
            << session.journal() << "\n--- console ---\n" << session.sortie();
        ASSERT_TRUE(attendre_script(session, obs_connecte));
        session.capture_ecran("parcours-obs-connecte");

        // The broadcast refresh that once crashed the program runs to its end, and the program lives on.
        ASSERT_TRUE(journal_contient(session, "[Diffusion] Rafraîchissement demandé")) << session.journal();
        ASSERT_TRUE(journal_contient(session, "[Diffusion] Browser source OBS rafraîchi (SetInputSettings)")) << session.journal();
        EXPECT_EQ(session.executer("return 1 + 1"), 2);
        EXPECT_GT(pid_programme(session), 0);

        // OBS's scenes in their card; a click makes one the program scene, and the card follows.
        cliquer(session, ".modale-bienvenue .fermer");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') === null"));
        if (session.executer("return document.querySelector('.entree[data-carte=scenes-obs]') === null") == true) {
            cliquer_pointeur(session, "[data-groupe=connexions]");
        }
        cliquer_pointeur(session, ".entree[data-carte=scenes-obs]");
        const std::string tuile_jeu = ".carte-flottante [aria-label*='Jeu']";
        ASSERT_TRUE(attendre_script(session, "return document.querySelector(\"" + tuile_jeu + "\") !== null", 30s))
            << session.executer("return document.querySelector('.carte-flottante')?.outerHTML ?? null").dump();
        cliquer_pointeur(session, tuile_jeu);
        ASSERT_TRUE(aides::attendre_que([&] { return obs.scene_programme() == "Jeu"; }, 20s)) << obs.scene_programme();
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.tuile.active .nom')?.textContent === 'Jeu'"));
        session.capture_ecran("parcours-scenes-obs");

        // The broadcast window: opened, focused when asked again, reloaded by the refresh, closed.
        ASSERT_EQ(session.invoquer("ouvrir_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
        EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(true)));
        ASSERT_EQ(session.invoquer("ouvrir_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
        const auto avant = session.journal().size();
        ASSERT_EQ(session.invoquer("diffusion_rafraichir"), Resultat<Json>(Json(nullptr)));
        ASSERT_TRUE(aides::attendre_que(
            [&] { return session.journal().find("[Diffusion] Browser source OBS rafraîchi (SetInputSettings)", avant) != std::string::npos; },
            20s))
            << session.journal().substr(avant);
        // OBS holds the overlay page's address of this run's server, laid over the source's settings.
        const auto url = session.invoquer("diagnostic_url_diffusion");
        ASSERT_TRUE(url) << url.error();
        const auto reglages = obs.requete("GetInputSettings", {{"inputName", "QIV"}});
        ASSERT_TRUE(reglages) << reglages.error();
        const auto& lus = (*reglages)["inputSettings"];
        EXPECT_EQ(lus.value("url", ""), url->get<std::string>()) << reglages->dump();
        EXPECT_EQ(lus.value("reroute_audio", false), true) << reglages->dump();
        EXPECT_EQ(lus.value("shutdown", true), false) << reglages->dump();
        ASSERT_EQ(session.invoquer("fermer_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
        EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(false)));
        // Seconds later, the card still shows OBS's program scene as the active one.
        EXPECT_EQ(session.executer("return document.querySelector('.tuile.active .nom')?.textContent"), "Jeu");
        EXPECT_EQ(obs.scene_programme(), "Jeu");

        // Quit: the exit handling disconnects OBS and the program ends.
        (void)session.invoquer("app_quitter");  // the answer may not arrive before the window closes
        ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
        EXPECT_THAT(session.journal(), HasSubstr("[App] ExitRequested — nettoyage en cours"));
    }
    EXPECT_THAT(aides::lire_fichier(home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat"),
                Not(HasSubstr(obs.infos("MOT_DE_PASSE"))));

    // Restarted on the same HOME: connected by itself, with the password kept in the vault.
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, obs_connecte, 30s)) << session.journal();
    EXPECT_THAT(session.journal(), Not(HasSubstr(obs.infos("MOT_DE_PASSE"))));
    const pid_t pid = pid_programme(session);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
    const std::string journal = session.journal();
    EXPECT_THAT(journal.substr(journal.rfind("Démarrage")), HasSubstr("[App] ExitRequested — nettoyage en cours"));
}

TEST(ParcoursE2E, ReinitialisationPuisRedemarrageDepuisLaPage) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(aides::attendre_que([&] { return fichier_parametres(session).value("schemaVersion", 0) == 1; }, 20s));
    fs::create_directories(session.dossier_donnees() / "medias");
    aides::ecrire_fichier(session.dossier_donnees() / "medias" / "image.png", "png");

    // The settings store the page holds open is emptied, then its file and the media go.
    ASSERT_EQ(session.invoquer("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
    EXPECT_THAT(session.journal(), HasSubstr("[App] Cache mémoire de qiv-config.dat vidé"));
    EXPECT_FALSE(fs::exists(session.dossier_donnees() / "qiv-config.dat"));
    EXPECT_TRUE(fs::is_empty(session.dossier_donnees() / "medias"));

    // Restart: the program runs again in place of itself, in the same process under the same parent.
    const pid_t ancien = pid_programme(session);
    (void)session.invoquer("app_redemarrer");  // no answer: the program is replaced first
    ASSERT_TRUE(journal_contient(session, "[App] Redémarrage demandé"));
    // The new run writes its own banner in the same log, and starts as on a first run.
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const std::string journal = session.journal();
            return journal.find("[App] Démarrage") != journal.rfind("[App] Démarrage");
        },
        20s))
        << session.journal();
    EXPECT_EQ(pid_programme(session), ancien);
    ASSERT_TRUE(aides::attendre_que([&] { const Json f = fichier_parametres(session); return f.is_object() && f.value("schemaVersion", 0) == 1; }, 30s))
        << session.journal();
    EXPECT_EQ(fichier_parametres(session).value("onboarding-vu", true), false);
}
