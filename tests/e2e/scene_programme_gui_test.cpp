// The program's own OBS scene on the real window with the real OBS of Debian (no browser source), both on
// one display with openbox: OBS already holds the scene "Tessaron", so connecting from the page runs the
// auto-configuration by itself; the overlay input becomes a window capture of the broadcast window, which
// the program opened for it.
#include <gtest/gtest.h>

#include "aides/affichage_virtuel.hpp"
#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;
using namespace e2e;

TEST(ScenePrograme, ConnexionDepuisLaPageConfigureLaSceneAvecLaFenetreDeDiffusion) {
    aides::AffichageVirtuel affichage;
    aides::ObsReel obs({.affichage = affichage.nom()});  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Tessaron"}}));
    Session session({.affichage = affichage.nom()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));

    // The page's own first attempt finds no password; the streamer types it and connects.
    ASSERT_TRUE(attendre_script(
        session, "return document.querySelector('[data-bloc=obs] .erreur strong')?.textContent === 'OBS requiert un mot de passe'", 30s));
    saisir(session, "[data-bloc=obs] input[type=text]", "ws://127.0.0.1:" + obs.infos("PORT"));
    saisir(session, "[data-bloc=obs] input[type=password]", obs.infos("MOT_DE_PASSE"));
    cliquer_pointeur(session, "[data-bloc=obs] button.principal");
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[OBS] Auto-config terminée") != std::string::npos; }, 60s))
        << session.journal();
    EXPECT_NE(session.journal().find("[OBS] Auto-config : échec browser_source 'QIV'"), std::string::npos);

    const auto reglages = obs.requete("GetInputSettings", {{"inputName", "QIV"}});
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ((*reglages)["inputKind"], "xcomposite_input");
    const std::string cible = (*reglages)["inputSettings"].value("capture_window", "");
    EXPECT_FALSE(cible.starts_with("0\r\n")) << cible;
    EXPECT_NE(cible.find("\r\nQIV Diffusion\r\n"), std::string::npos) << cible;
    EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(true)));
    // The capture names the window the program opened (this headless OBS renders no frame, so its picture
    // is not looked at).
    const std::string fenetres = fenetres_titrees(session, "QIV Diffusion");
    EXPECT_EQ(fenetres, cible.substr(0, cible.find('\r')) + "\n") << fenetres;
}
