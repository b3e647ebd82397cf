// Camera widgets and launched applications in OBS, in the real program with the real OBS of Debian, both on
// one display with openbox. The dashboard connects by itself. Cameras (v4l2_input accepts an empty device):
// a real-pointer drag of the camera widget makes its source "QIV-Camera-<id>" in "Tessaron" at the widget's
// place, a second drag moves it there; a scene without the widget removes the source, coming back makes it
// again, deleting the widget removes it. Launcher: a desktop entry of the test's own applications folder is
// listed, "Lancer dans le widget" starts it and makes the "App:…" capture bound to its window, which follows
// the widget and goes when the scene changes. Last, the drag-and-drop switch shows the drop zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "aides/affichage_virtuel.hpp"
#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

constexpr const char* obs_connecte = "return document.querySelector('.statut-obs.vert') !== null";
constexpr const char* source = "QIV-Camera-w_cam";

Json scenes() {
    return Json::parse(R"({
      "schemaVersion": 4, "sceneActiveId": "s_cam", "version": 1,
      "scenes": [
        {"id": "s_cam", "nom": "Caméra", "fond": null, "privee": false,
         "widgets": [{"id": "w_cam", "type": "camera", "titre": "Cam", "x": 100, "y": 100, "largeur": 480, "hauteur": 270,
                      "zIndex": 1, "verrouille": false, "reduit": false, "visible": true, "trouObs": true,
                      "modeFlottant": false, "contenu": {"deviceId": "", "miroir": true}},
                     {"id": "w_app", "type": "vide", "titre": "App", "x": 100, "y": 700, "largeur": 480, "hauteur": 270,
                      "zIndex": 2, "verrouille": false, "reduit": false, "visible": true, "trouObs": false,
                      "modeFlottant": false, "contenu": null}]},
        {"id": "s_vide", "nom": "Vide", "fond": null, "privee": false, "widgets": []}
      ]
    })");
}

constexpr const char* capture = "App:Fenêtre lancée:w_app";

// Whether "Tessaron" shows the source. (A removed v4l2 input of this OBS stays in GetInputList for a while
// after its InputRemoved event; the scene item goes at once.)
bool source_existe(aides::ObsReel& obs, const std::string& nom = source) {
    const auto items = obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}});
    if (!items) return false;
    for (const auto& item : (*items)["sceneItems"]) {
        if (item.value("sourceName", "") == nom) return true;
    }
    return false;
}

// The source's position in "Tessaron" as OBS holds it, or null.
Json position(aides::ObsReel& obs, const std::string& source = ::source) {
    const auto items = obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}});
    if (!items) return nullptr;
    for (const auto& item : (*items)["sceneItems"]) {
        if (item.value("sourceName", "") != source) continue;
        const auto t = obs.requete("GetSceneItemTransform", {{"sceneName", "Tessaron"}, {"sceneItemId", item["sceneItemId"]}});
        if (!t) return nullptr;
        const auto& tr = (*t)["sceneItemTransform"];
        return Json::array({tr["positionX"], tr["positionY"]});
    }
    return nullptr;
}

// OBS keeps positions as 32-bit floats.
bool proche(const Json& p, double x, double y) {
    return p.is_array() && std::abs(p[0].get<double>() - x) < 0.01 && std::abs(p[1].get<double>() - y) < 0.01;
}

// The tab shows its action buttons under the pointer: the pointer rests on it before the click.
void choisir_onglet(Session& session, int n) {
    const std::string onglet = ".scene-switcher .scene-onglet:nth-child(" + std::to_string(n) + ") .nom";
    session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", session.element(onglet)}, {"x", 0}, {"y", 0}, {"duration", 0}}})));
    cliquer_pointeur(session, onglet);
}

}  // namespace

TEST(CamerasEtLanceurE2E, LesSourcesObsSuiventLeursWidgetsEtPartentAvecEux) {
    aides::AffichageVirtuel affichage;
    aides::ObsReel obs({.affichage = affichage.nom()});  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Tessaron"}}));
    const auto video = obs.requete("GetVideoSettings");
    ASSERT_TRUE(video) << video.error();
    const double echelle_x = (*video)["baseWidth"].get<double>() / 1920.0;
    const double echelle_y = (*video)["baseHeight"].get<double>() / 1080.0;

    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"scenes", scenes()}});
    fs::create_directories(home / "config" / "obs-studio");
    fs::copy_file(fs::path(obs.infos("XDG_CONFIG_HOME")) / "obs-studio" / "global.ini", home / "config" / "obs-studio" / "global.ini");

    aides::ecrire_fichier(home / "data" / "applications" / "fenetre.desktop",
                          std::string("[Desktop Entry]\nType=Application\nName=Fenêtre lancée\nExec=") + QIV_FENETRE_FACTICE +
                              " \"Fenetre lancee\"\n");
    Session session({.home = home.chemin(), .affichage = affichage.nom()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, obs_connecte, 60s)) << session.journal();
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.coque-widget[data-widget-id=w_cam]') !== null"));
    // A drag of the widget by 200 canvas pixels right: one creation, placed at the final position.
    const auto canvas = boite(session, ".canvas-1920");
    const auto cam = boite(session, ".coque-widget[data-widget-id=w_cam]");
    const double par_pixel = canvas.largeur / 1920.0;
    glisser(session, static_cast<int>(cam.x + cam.largeur / 2), static_cast<int>(cam.y + cam.hauteur / 2),
            static_cast<int>(200 * par_pixel), 0, 10, 20);
    ASSERT_TRUE(aides::attendre_que([&] { return source_existe(obs); }, 20s)) << session.sortie();
    const double x_widget = session.executer("return parseFloat(document.querySelector('.coque-widget[data-widget-id=w_cam]').style.left)").get<double>();
    ASSERT_TRUE(aides::attendre_que([&] { return proche(position(obs), x_widget * echelle_x, 100 * echelle_y); }, 10s))
        << position(obs).dump() << " x " << x_widget;
    session.capture_ecran("cameras-apres-glisser");

    // A second drag, downwards: the source follows to the final place.
    const auto cam2 = boite(session, ".coque-widget[data-widget-id=w_cam]");
    glisser(session, static_cast<int>(cam2.x + cam2.largeur / 2), static_cast<int>(cam2.y + cam2.hauteur / 2), 0,
            static_cast<int>(100 * par_pixel), 10, 20);
    const double y_widget = session.executer("return parseFloat(document.querySelector('.coque-widget[data-widget-id=w_cam]').style.top)").get<double>();
    EXPECT_GT(y_widget, 150.0);
    ASSERT_TRUE(aides::attendre_que([&] { return proche(position(obs), x_widget * echelle_x, y_widget * echelle_y); }, 10s))
        << position(obs).dump() << " y " << y_widget;

    // A scene without the widget removes the source; coming back makes it again; deleting the widget removes
    // it for good. (This headless OBS still lists a removed input, and its scene item, after its InputRemoved
    // event: the removals are read in the program's log.)
    const auto compter = [&](const std::string& ligne) {
        const std::string journal = session.journal();
        std::size_t n = 0;
        for (auto i = journal.find(ligne); i != std::string::npos; i = journal.find(ligne, i + 1)) ++n;
        return n;
    };
    const auto suppressions = [&] { return compter("[Camera] Source caméra 'QIV-Camera-w_cam' supprimée"); };
    choisir_onglet(session, 2);
    ASSERT_TRUE(aides::attendre_que([&] { return suppressions() == 1; }, 10s)) << session.journal();
    choisir_onglet(session, 1);
    ASSERT_TRUE(aides::attendre_que([&] { return compter("[Camera] Source caméra 'QIV-Camera-w_cam' créée et positionnée") == 2; }, 10s))
        << session.journal();
    EXPECT_TRUE(source_existe(obs));
    cliquer_pointeur(session, ".coque-widget[data-widget-id=w_cam]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-options button.danger') !== null", 10s));
    cliquer_pointeur(session, ".panneau-options button.danger");
    ASSERT_TRUE(aides::attendre_que([&] { return suppressions() == 2; }, 10s)) << session.journal();

    // The launcher, from the options panel of the selected empty widget.
    cliquer_pointeur(session, ".coque-widget[data-widget-id=w_app]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-options .importer-media + button') !== null", 10s));
    cliquer_pointeur(session, ".panneau-options .importer-media + button");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.lanceur .app').length > 0", 20s)) << session.journal();
    saisir(session, ".lanceur .champ-recherche input", "LANC");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.lanceur .app').length === 1", 10s));
    EXPECT_EQ(session.executer("return document.querySelector('.lanceur .app .nom').textContent"), "Fenêtre lancée");
    cliquer_pointeur(session, ".lanceur .app");
    EXPECT_EQ(session.executer("return document.querySelector('.lanceur .badge').textContent"), "window_capture");
    cliquer_pointeur(session, ".lanceur .actions .principal");
    ASSERT_TRUE(aides::attendre_que([&] { return source_existe(obs, capture); }, 30s))
        << session.executer("return [[...document.querySelectorAll('.notification')].map(n => n.textContent),"
                            " document.querySelector('.lanceur .actions')?.outerHTML]").dump()
        << obs.requete("GetInputList")->dump();
    const auto reglages = obs.requete("GetInputSettings", {{"inputName", capture}});
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_NE((*reglages)["inputSettings"].value("capture_window", "").find("\r\nFenetre lancee\r\n"), std::string::npos)
        << reglages->dump();
    // The widget now leaves a hole in the overlay for the capture (saved with the scenes).
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            for (const auto& w : fichier_parametres(session)["scenes"]["scenes"][0]["widgets"]) {
                if (w.value("id", "") == "w_app") return w.value("trouObs", false);
            }
            return false;
        },
        10s));
    session.capture_ecran("lanceur-capture-creee");
    cliquer_pointeur(session, ".carte-flottante .fermer");
    const Json avant = position(obs, capture);
    const auto app = boite(session, ".coque-widget[data-widget-id=w_app]");
    glisser(session, static_cast<int>(app.x + app.largeur / 2), static_cast<int>(app.y + app.hauteur / 2),
            static_cast<int>(300 * par_pixel), 0, 6, 20);
    ASSERT_TRUE(aides::attendre_que([&] { return position(obs, capture).is_array() && position(obs, capture) != avant; }, 10s))
        << avant.dump();
    choisir_onglet(session, 2);
    ASSERT_TRUE(aides::attendre_que([&] { return compter("[LancementApps] Capture 'App:Fenêtre lancée:w_app' supprimée") == 1; }, 10s))
        << session.journal();
    session.capture_ecran("lanceur-apres-changement-de-scene");

    // The sidebar's drag-and-drop switch shows the drop zone over the canvas; the zone lets the pointer through.
    if (session.executer("return document.querySelector('.entree.interrupteur') === null") == true) {
        cliquer_pointeur(session, "[data-groupe=outils]");
    }
    cliquer_pointeur(session, ".entree.interrupteur");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.zone-depot') !== null", 10s));
    EXPECT_EQ(session.executer("const z = document.querySelector('.zone-depot'); const r = document.querySelector('.canvas-1920').getBoundingClientRect();"
                               "return [getComputedStyle(z).pointerEvents, z.textContent.replace(/\\s+/g, ' ').trim(),"
                               " z.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2))]"),
              Json::array({"none", "📁 Drop your file here A widget will be created automatically", false}));
    session.capture_ecran("glisser-deposer-zone");
    cliquer_pointeur(session, ".entree.interrupteur");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.zone-depot') === null", 10s));
}
