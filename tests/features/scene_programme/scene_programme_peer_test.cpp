// The program's OBS scene in the real OBS of Debian (29, without browser sources), shown on a display of
// the test's own with openbox, so that its window captures work: the auto-configuration falls back to a
// capture of the broadcast window and says so, repairs rather than duplicates when run again; a camera
// source is created, placed on the canvas, moved, re-pointed, cleaned up and removed; a listed application
// is launched and captured in its widget's place, bound to its own window.

#include <xcb/xcb.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "aides/affichage_virtuel.hpp"
#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/connexion_obs.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "features/auto_config/auto_config.hpp"
#include "features/camera/commandes.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "obs/client/obs_client.hpp"
#include "plateforme/fenetres_x11.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Liste = std::vector<std::string>;

namespace {

// A window of this process, titled as the broadcast window, standing for the host's (which the host
// opens with GTK; its process and title are what the capture's lookup reads).
class FenetreDiffusion {
public:
    FenetreDiffusion() : c_(xcb_connect(nullptr, nullptr)) {
        xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const std::uint32_t valeurs[] = {0x3060c0};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, ecran->root, 0, 0, 640, 360, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          ecran->root_visual, XCB_CW_BACK_PIXEL, valeurs);
        const std::string titre = "QIV Diffusion";
        propriete("_NET_WM_NAME", atome("UTF8_STRING"), 8, titre.size(), titre.data());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, titre.size(), titre.data());
        const char classe[] = "qiv-deck-2026\0Qiv-deck-2026";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof classe, classe);
        const std::uint32_t pid = getpid();
        propriete("_NET_WM_PID", XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c_, id_);
        xcb_flush(c_);
    }
    ~FenetreDiffusion() { xcb_disconnect(c_); }
    std::uint32_t id() const { return id_; }

private:
    xcb_atom_t atome(const char* nom) {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(nom), nom), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    }
    void propriete(const char* nom, xcb_atom_t type, std::uint8_t format, std::uint32_t n, const void* donnees) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, atome(nom), type, format, n, donnees);
    }

    xcb_connection_t* c_;
    std::uint32_t id_ = 0;
};

std::optional<plateforme::FenetreX11> fenetre_titree(const std::string& titre) {
    auto fenetres = plateforme::fenetres_x11();
    if (!fenetres) return std::nullopt;
    for (auto& f : *fenetres) {
        if (f.titre == titre) return f;
    }
    return std::nullopt;
}

// The program scene's commands on a bench connected to that real OBS. Built after OBS's start: the
// runtime's threads are inside its network namespace.
struct BancScene {
    explicit BancScene(aides::ObsReel& obs) {
        aides::brancher_obs(banc, client);
        banc.etats.enregistrer(ServeurDiffusion::nouveau(std::nullopt, dossier / "medias"));
        auto_config::enregistrer_commandes(banc.registre);
        camera::enregistrer_commandes(banc.registre);
        lancement_applications::enregistrer_commandes(banc.registre);
        connecte = aides::connecter_obs(banc, "ws://127.0.0.1:" + obs.infos("PORT"), obs.infos("MOT_DE_PASSE"));
    }
    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(nom, arguments);
        return r ? *r : echec("non enregistrée");
    }

    aides::BancCommandes banc;
    aides::DossierTemporaire dossier;
    std::shared_ptr<ObsClient> client = ObsClient::nouveau();
    bool connecte = false;
};

Json rectangle(double x, double y, double l, double h) { return {{"x", x}, {"y", y}, {"largeur", l}, {"hauteur", h}}; }
Json avec(Json base, const Json& ajout) {
    base.update(ajout);
    return base;
}

}  // namespace

TEST(ScenePrograme, AutoConfigCamerasEtCaptureDApplicationDansLeVraiObs) {
    aides::AffichageVirtuel affichage;
    aides::ObsReel obs({.affichage = affichage.nom()});
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    BancScene scene(obs);
    ASSERT_TRUE(scene.connecte);
    auto& dossier = scene.dossier;
    const auto appeler = [&](const std::string& nom, const Json& arguments = Json::object()) { return scene.appeler(nom, arguments); };

    const auto sources_programme = [&] {
        Liste noms;
        const auto items = obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}});
        if (items) {
            for (const auto& item : (*items)["sceneItems"]) noms.push_back(item["sourceName"]);
        }
        return noms;
    };
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Tessaron"}}));

    // 1. A camera on the 640×360 canvas: placed at the widget's place scaled from 1920×1080, under the
    // overlay; moved; pointed at a device; orphans cleaned; removed.
    const auto camera = appeler("creer_source_camera_obs",
                                avec(rectangle(960, 540, 480, 270), {{"nomSource", "QIV-Camera-w_a"}, {"deviceId", ""}}));
    ASSERT_TRUE(camera) << camera.error();
    const std::int64_t id = (*camera)["item_id"];
    EXPECT_GT(id, 0);
    const auto transformation = [&](std::int64_t item) {
        const auto t = obs.requete("GetSceneItemTransform", {{"sceneName", "Tessaron"}, {"sceneItemId", item}});
        return t ? (*t)["sceneItemTransform"] : Json();
    };
    auto t = transformation(id);
    EXPECT_EQ(t["positionX"], 320.0);
    EXPECT_EQ(t["positionY"], 180.0);
    EXPECT_EQ(t["boundsWidth"], 160.0);
    EXPECT_EQ(t["boundsHeight"], 90.0);
    EXPECT_EQ(t["boundsType"], "OBS_BOUNDS_STRETCH");
    EXPECT_EQ((*obs.requete("GetSceneItemIndex", {{"sceneName", "Tessaron"}, {"sceneItemId", id}}))["sceneItemIndex"], 0);
    EXPECT_EQ((*obs.requete("GetInputSettings", {{"inputName", "QIV-Camera-w_a"}}))["inputKind"], "v4l2_input");
    ASSERT_TRUE(appeler("mettre_a_jour_source_camera_obs", avec(rectangle(0, 0, 960, 540), {{"nomSource", "QIV-Camera-w_a"}})));
    t = transformation(id);
    EXPECT_EQ(t["positionX"], 0.0);
    EXPECT_EQ(t["boundsWidth"], 320.0);
    ASSERT_TRUE(appeler("changer_device_camera_obs", Json{{"nomSource", "QIV-Camera-w_a"}, {"deviceId", "/dev/video0"}}));
    EXPECT_EQ((*obs.requete("GetInputSettings", {{"inputName", "QIV-Camera-w_a"}}))["inputSettings"]["device_id"], "/dev/video0");
    ASSERT_TRUE(appeler("creer_source_camera_obs",
                        avec(rectangle(0, 0, 100, 100), {{"nomSource", "QIV-Camera-w_b"}, {"deviceId", ""}})));
    EXPECT_EQ(appeler("lister_sources_camera_obs")->size(), 2u);
    EXPECT_EQ(*appeler("nettoyer_sources_camera_orphelines", Json{{"widgetIdsValides", {"w_a"}}}), Json(1));
    // This headless OBS renders no frame, and OBS takes removed inputs out of its scenes and lists only in
    // its frame loop: what is checked here is that it accepts the removals.
    ASSERT_TRUE(appeler("supprimer_source_camera_obs", Json{{"nomSource", "QIV-Camera-w_a"}}));

    // 2. An application of the list, launched, then captured at its widget's place, bound to its window.
    const fs::path entree = dossier / "donnees/applications/jeu-factice.desktop";
    aides::ecrire_fichier(entree, std::string("[Desktop Entry]\nType=Application\nName=Jeu factice\nExec=") +
                                      QIV_FENETRE_FACTICE + " \"Jeu factice\"\n");
    aides::VariableEnvironnement donnees("XDG_DATA_HOME", (dossier / "donnees").string());
    aides::VariableEnvironnement systeme("XDG_DATA_DIRS", (dossier / "vide").string());
    const auto liste = appeler("lister_applications_windows");
    ASSERT_TRUE(liste && liste->size() == 1u) << (liste ? liste->dump() : liste.error());
    ASSERT_TRUE(appeler("lancer_application", Json{{"cheminOuExe", entree.string()}}));
    const auto capture = appeler("creer_capture_pour_widget",
                                 avec(rectangle(100, 50, 320, 240), {{"nomSource", "App:Jeu factice:w_c"}, {"typeCapture", "game_capture"}}));
    const auto jeu = fenetre_titree("Jeu factice");
    ASSERT_TRUE(jeu && jeu->pid);
    ASSERT_TRUE(capture) << capture.error();
    const auto reglages_capture = obs.requete("GetInputSettings", {{"inputName", "App:Jeu factice:w_c"}});
    EXPECT_EQ((*reglages_capture)["inputSettings"]["capture_window"],
              std::to_string(jeu->id) + "\r\nJeu factice\r\nfenetre-factice");
    const std::int64_t id_capture = (*capture)["item_id"];
    t = transformation(id_capture);
    EXPECT_EQ(t["positionX"], 100.0);  // not scaled
    EXPECT_EQ(t["boundsWidth"], 320.0);
    ASSERT_TRUE(appeler("supprimer_capture_widget", Json{{"nomSource", "App:Jeu factice:w_c"}}));
    kill(*jeu->pid, SIGTERM);

    // 3. The auto-configuration, with the broadcast window on the display.
    FenetreDiffusion diffusion;
    ASSERT_TRUE(aides::attendre_que([&] { return fenetre_titree("QIV Diffusion").has_value(); }, 10s));
    const auto premiere = appeler("obs_auto_configurer");
    ASSERT_TRUE(premiere) << premiere.error();
    // OBS lists its input kinds: the browser source it lacks is not even asked for.
    EXPECT_EQ((*premiere)["actions"],
              Json({"Scène 'Tessaron' existe déjà",
                    "Pas de source navigateur (browser_source) dans cet OBS : capture de la fenêtre de diffusion à la place",
                    "Source window_capture 'QIV' créée (fallback)"}))
        << premiere->dump();
    EXPECT_EQ((*premiere)["overlay"], "capture");
    const auto reglages = obs.requete("GetInputSettings", {{"inputName", "QIV"}});
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ((*reglages)["inputKind"], "xcomposite_input");
    const std::string cible = (*reglages)["inputSettings"].value("capture_window", "");
    EXPECT_EQ(cible, std::to_string(diffusion.id()) + "\r\nQIV Diffusion\r\nqiv-deck-2026");
    // The capture fills the 640×360 canvas.
    std::int64_t item = 0;
    for (const auto& i : (*obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}}))["sceneItems"]) {
        if (i["sourceName"] == "QIV") item = i["sceneItemId"];
    }
    ASSERT_NE(item, 0);
    const auto place = transformation(item);
    EXPECT_EQ(place["boundsWidth"], 640.0) << place;
    EXPECT_EQ(place["boundsHeight"], 360.0);
    EXPECT_EQ(place["boundsType"], "OBS_BOUNDS_STRETCH");
    // The target is written as OBS's own window list writes it.
    const auto proposees = obs.requete("GetInputPropertiesListPropertyItems", {{"inputName", "QIV"}, {"propertyName", "capture_window"}});
    ASSERT_TRUE(proposees) << proposees.error();
    bool proposee = false;
    for (const auto& item : (*proposees)["propertyItems"]) proposee = proposee || item.value("itemValue", "") == cible;
    EXPECT_TRUE(proposee) << proposees->dump();

    // Run again: the capture is kept and aimed again, never doubled, and the scene is not created twice.
    const auto seconde = appeler("obs_auto_configurer");
    ASSERT_TRUE(seconde) << seconde.error();
    EXPECT_EQ((*seconde)["actions"], Json({"Scène 'Tessaron' existe déjà", "Source window_capture 'QIV' mise à jour (fallback)"}))
        << seconde->dump();
    EXPECT_EQ((*obs.requete("GetInputSettings", {{"inputName", "QIV"}}))["inputSettings"]["capture_window"], cible);
    const auto scenes = (*seconde)["scenes"].get<Liste>();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Tessaron"), 1) << seconde->dump();
    EXPECT_EQ(scenes.size(), 2u);
    const auto sources = sources_programme();
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "QIV"), 1);
}

TEST(ScenePrograme, AutoConfigDansLObsSansGestionnaireDeFenetres) {
    // The headless OBS: no browser source, and no window capture without a window manager. Nothing is
    // created but the scene, and the result says why.
    aides::ObsReel obs;
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    BancScene scene(obs);
    ASSERT_TRUE(scene.connecte);
    const auto r = scene.appeler("obs_auto_configurer");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["overlay"], "indisponible") << r->dump();
    EXPECT_EQ((*r)["actions"],
              Json({"Scène 'Tessaron' créée",
                    "Overlay non placé : cet OBS n'offre ni source navigateur (browser_source) ni capture de fenêtre (xcomposite_input)"}));
    EXPECT_FALSE(obs.requete("GetInputSettings", {{"inputName", "QIV"}}));
    EXPECT_TRUE(scene.banc.app->operations_fenetres().empty());
}
