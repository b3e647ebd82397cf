// The program's own OBS scene on the real window with the real OBS of Debian (no browser source):
// - with OBS and the program on one display with openbox (window captures offered): OBS already holds the
//   scene "Tessaron", so connecting from the page runs the auto-configuration by itself; the overlay input
//   becomes a window capture of the broadcast window, which the program opened for it at the canvas's
//   size, behind the dashboard and without taking its focus; the welcome screen says so;
// - with the headless OBS (no window manager: neither kind): OBS had scenes of its own, so nothing is
//   created and the welcome screen says the overlay is not in OBS yet; the rebuild creates the scene and
//   both screens say the overlay could not be placed and why, and no broadcast window comes up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "aides/affichage_virtuel.hpp"
#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;
using namespace e2e;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// An X tool's standard output on the program's display (empty when it failed).
std::string sortie_outil(const Session& session, std::vector<std::string> arguments) {
    arguments.front() = "/usr/bin/" + arguments.front();
    aides::Processus outil(std::move(arguments), affichage_programme(session));
    return outil.attendre(10s) == 0 ? outil.sortie() : std::string();
}

// The window ids of the stacking order the window manager keeps, bottom first.
std::vector<unsigned long> pile(const Session& session) {
    const std::string sortie = sortie_outil(session, {"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<unsigned long> ids;
    for (auto p = sortie.find("0x"); p != std::string::npos; p = sortie.find("0x", p + 2)) ids.push_back(std::stoul(sortie.substr(p), nullptr, 16));
    return ids;
}

// The text of the OBS block's overlay state, or "" while there is none.
std::string etat_overlay(Session& session, std::string_view portee, std::string_view etat) {
    const Json r = session.executer(
        "const e = document.querySelector(`${arguments[0]} [data-overlay=\"${arguments[1]}\"]`);"
        "return e ? e.textContent.replace(/\\s+/g, ' ').trim() : '';",
        Json::array({portee, etat}));
    return r.is_string() ? r.get<std::string>() : std::string();
}

bool attendre_etat_overlay(Session& session, std::string_view portee, std::string_view etat, std::chrono::seconds delai = 60s) {
    return aides::attendre_que([&] { return !etat_overlay(session, portee, etat).empty(); }, delai);
}

// A first start (the welcome screen opens) in French.
void en_francais(const aides::DossierTemporaire& home) {
    aides::ecrire_fichier(home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat", R"({"ui-langue":"fr"})");
}

// The page's own first attempt finds no password; the streamer types it in the welcome modal and connects.
void connecter_depuis_la_bienvenue(Session& session, aides::ObsReel& obs) {
    ASSERT_TRUE(attendre_script(
        session, "return document.querySelector('[data-bloc=obs] .erreur strong')?.textContent === 'OBS requiert un mot de passe'", 30s));
    saisir(session, "[data-bloc=obs] input[type=text]", "ws://127.0.0.1:" + obs.infos("PORT"));
    saisir(session, "[data-bloc=obs] input[type=password]", obs.infos("MOT_DE_PASSE"));
    cliquer_pointeur(session, "[data-bloc=obs] button.principal");
}

}  // namespace

TEST(ScenePrograme, ConnexionDepuisLaPageConfigureLaSceneAvecLaFenetreDeDiffusion) {
    aides::AffichageVirtuel affichage;
    aides::ObsReel obs({.affichage = affichage.nom()});  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Tessaron"}}));
    const auto video = obs.requete("GetVideoSettings");
    ASSERT_TRUE(video) << video.error();
    const int largeur = (*video)["baseWidth"];
    const int hauteur = (*video)["baseHeight"];
    aides::DossierTemporaire home;
    en_francais(home);
    Session session({.home = home.chemin(), .affichage = affichage.nom()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    const std::string actif_avant = sortie_outil(session, {"xdotool", "getactivewindow"});

    connecter_depuis_la_bienvenue(session, obs);
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[OBS] Auto-config terminée") != std::string::npos; }, 60s))
        << session.journal();
    EXPECT_NE(session.journal().find("[OBS] Auto-config : pas de browser_source dans cet OBS, capture de la fenêtre de diffusion"),
              std::string::npos);

    // In OBS: the input "QIV" of the program's scene captures the window the program opened.
    const auto reglages = obs.requete("GetInputSettings", {{"inputName", "QIV"}});
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ((*reglages)["inputKind"], "xcomposite_input");
    const auto items = obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}});
    ASSERT_TRUE(items) << items.error();
    std::int64_t item = 0;
    for (const auto& i : (*items)["sceneItems"]) {
        if (i["sourceName"] == "QIV") item = i["sceneItemId"];
    }
    ASSERT_NE(item, 0) << items->dump();
    const std::string cible = (*reglages)["inputSettings"].value("capture_window", "");
    EXPECT_FALSE(cible.starts_with("0\r\n")) << cible;
    EXPECT_NE(cible.find("\r\nQIV Diffusion\r\n"), std::string::npos) << cible;
    EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(true)));
    const std::string fenetres = fenetres_titrees(session, "QIV Diffusion");
    const std::string fenetre = cible.substr(0, cible.find('\r'));
    EXPECT_EQ(fenetres, fenetre + "\n") << fenetres;

    // The window is the canvas's size, and the capture fills the canvas (this OBS renders no frame, so its
    // picture is not looked at).
    const std::string geometrie = sortie_outil(session, {"xdotool", "getwindowgeometry", "--shell", fenetre});
    EXPECT_THAT(geometrie, HasSubstr("WIDTH=" + std::to_string(largeur) + "\n")) << geometrie;
    EXPECT_THAT(geometrie, HasSubstr("HEIGHT=" + std::to_string(hauteur) + "\n")) << geometrie;
    const auto transformation = obs.requete("GetSceneItemTransform", {{"sceneName", "Tessaron"}, {"sceneItemId", item}});
    ASSERT_TRUE(transformation) << transformation.error();
    EXPECT_EQ((*transformation)["sceneItemTransform"]["boundsWidth"], double(largeur)) << transformation->dump();
    EXPECT_EQ((*transformation)["sceneItemTransform"]["boundsHeight"], double(hauteur));
    EXPECT_EQ((*transformation)["sceneItemTransform"]["positionX"], 0.0);

    // The dashboard kept the focus and stays above the broadcast window.
    const std::string actif = sortie_outil(session, {"xdotool", "getactivewindow"});
    EXPECT_EQ(actif, actif_avant);
    EXPECT_NE(actif, fenetre + "\n");
    const auto ordre = pile(session);
    const unsigned long id_diffusion = std::stoul(fenetre);
    const unsigned long id_tableau = actif.empty() ? 0 : std::stoul(actif);
    const auto position = [&](unsigned long id) { return std::find(ordre.begin(), ordre.end(), id) - ordre.begin(); };
    ASSERT_NE(std::find(ordre.begin(), ordre.end(), id_diffusion), ordre.end());
    ASSERT_NE(std::find(ordre.begin(), ordre.end(), id_tableau), ordre.end());
    EXPECT_LT(position(id_diffusion), position(id_tableau));
    capturer_ecran_entier(session, "scene-programme-capture");

    // The welcome screen says how the overlay reaches OBS.
    ASSERT_TRUE(attendre_etat_overlay(session, ".modale-bienvenue", "capture"));
    EXPECT_THAT(etat_overlay(session, ".modale-bienvenue", "capture"), HasSubstr("la source « QIV » capture la fenêtre « QIV Diffusion »"));
}

TEST(ScenePrograme, ObsSansNavigateurNiCaptureLeTableauDitQueLOverlayNEstPasPlace) {
    aides::ObsReel obs;  // headless: no window manager, so no window capture either
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    aides::DossierTemporaire home;
    en_francais(home);
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    connecter_depuis_la_bienvenue(session, obs);

    // OBS had a scene of its own: nothing was created, and the welcome screen does not pretend otherwise.
    ASSERT_TRUE(attendre_etat_overlay(session, ".modale-bienvenue", "non-configuree")) << session.journal();
    EXPECT_THAT(etat_overlay(session, ".modale-bienvenue", "non-configuree"),
                HasSubstr("l'overlay n'est pas encore dans OBS. Cliquez « Recréer la scène + source QIV »"));
    EXPECT_FALSE(obs.requete("GetInputSettings", {{"inputName", "QIV"}}));

    // The rebuild: the scene is created, no overlay input can be, and both screens say why and what to do.
    cliquer_pointeur(session, ".modale-bienvenue [data-action=recreer]");
    ASSERT_TRUE(attendre_etat_overlay(session, ".modale-bienvenue", "indisponible")) << session.journal();
    const std::string bienvenue = etat_overlay(session, ".modale-bienvenue", "indisponible");
    EXPECT_THAT(bienvenue, HasSubstr("L'overlay n'a pas pu être placé dans OBS"));
    EXPECT_THAT(bienvenue, HasSubstr("Cet OBS n'a ni source navigateur ni capture de fenêtre X11"));
    EXPECT_THAT(bienvenue, HasSubstr("Installez une version d'OBS avec la source navigateur"));
    EXPECT_THAT(session.executer("return document.querySelector('.modale-bienvenue').textContent").get<std::string>(),
                Not(HasSubstr("configurées automatiquement")));
    EXPECT_THAT(bienvenue, Not(HasSubstr("Requête CreateInput échouée")));
    EXPECT_TRUE(obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}}));
    EXPECT_FALSE(obs.requete("GetInputSettings", {{"inputName", "QIV"}}));
    EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(false)));
    EXPECT_EQ(fenetres_titrees(session, "QIV Diffusion"), "");
    session.capture_ecran("scene-programme-sans-source-bienvenue");

    // The OBS card, from the sidebar, says the same, in English once the dashboard speaks it.
    cliquer(session, ".modale-bienvenue [data-action=passer]");
    ASSERT_TRUE(attendre_script(session, "return !document.querySelector('.modale-bienvenue')"));
    cliquer_pointeur(session, "[data-groupe=connexions]");
    cliquer_pointeur(session, ".entree[data-carte=connexions-obs]");
    const std::string carte = ".carte-flottante[data-carte=connexions-obs]";
    ASSERT_TRUE(attendre_etat_overlay(session, carte, "indisponible"));
    EXPECT_THAT(etat_overlay(session, carte, "indisponible"), HasSubstr("Cet OBS n'a ni source navigateur ni capture de fenêtre X11"));
    session.executer("document.querySelector('.langues [data-langue=\"en\"]').click()");
    ASSERT_TRUE(aides::attendre_que(
        [&] { return etat_overlay(session, carte, "indisponible").find("The overlay could not be placed in OBS") != std::string::npos; },
        20s));
    EXPECT_THAT(etat_overlay(session, carte, "indisponible"), HasSubstr("Install an OBS build with the browser source"));
    session.capture_ecran("scene-programme-sans-source-carte-obs");
}
