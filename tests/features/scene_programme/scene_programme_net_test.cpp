// CTest labels: tsan
// The program's OBS scene against the loopback fake playing a small OBS (obs_modele.hpp): the
// auto-configuration built, repaired and re-run, the camera sources and the widget captures with the
// exact requests they send, their geometry, and what they answer when OBS refuses or is not there.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/connexion_obs.hpp"
#include "features/auto_config/auto_config.hpp"
#include "features/auto_config/parametres_overlay.hpp"
#include "features/camera/commandes.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "fakes/obs_modele.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

using aides::ServeurObsFactice;
using namespace std::chrono_literals;
using Liste = std::vector<std::string>;

namespace {

class ScenePrograme : public ::testing::Test {
protected:
    void SetUp() override {
        aides::ScenarioObs scenario;
        scenario.gestionnaire = [this](const std::string& type, const Json& d) { return modele.repondre(type, d); };
        obs_ = std::make_unique<ServeurObsFactice>(std::move(scenario));
        obs::Reglages reglages;
        reglages.delai_reponse = 2s;
        reglages.pause_identifie = 10ms;
        client = ObsClient::nouveau(reglages);
        aides::brancher_obs(banc, client);
        serveur = ServeurDiffusion::nouveau(std::nullopt, medias.chemin());
        banc.etats.enregistrer(serveur);
        auto_config::enregistrer_commandes(banc.registre);
        camera::enregistrer_commandes(banc.registre);
        lancement_applications::enregistrer_commandes(banc.registre);
        ASSERT_TRUE(aides::connecter_obs(banc, obs_->url()));
    }
    void TearDown() override { aides::attendre(banc.runtime, deconnecter(*client)); }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(nom, arguments);
        if (!r) return echec("non enregistrée : " + nom);
        return *r;
    }
    Liste actions(const Resultat<Json>& r) {
        if (!r) return {"erreur : " + r.error()};
        return (*r)["actions"].get<Liste>();
    }

    aides::CaptureJournal journal;
    aides::ObsModele modele;
    aides::DossierTemporaire medias;
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
    std::shared_ptr<ServeurDiffusion> serveur;

private:
    std::unique_ptr<ServeurObsFactice> obs_;
};

Json rectangle(double x, double y, double l, double h) { return {{"x", x}, {"y", y}, {"largeur", l}, {"hauteur", h}}; }

// Keys in order: what reaches OBS is written with its keys sorted.
nlohmann::json trie(const Json& valeur) { return nlohmann::json::parse(valeur.dump()); }

Json avec(Json base, const Json& ajout) {
    base.update(ajout);
    return base;
}

}  // namespace

TEST_F(ScenePrograme, AutoConfigSurUnObsNeufPuisRelanceeNeChangeQueLesReglages) {
    const auto premier = appeler("obs_auto_configurer");
    ASSERT_TRUE(premier) << premier.error();
    EXPECT_EQ(actions(premier), (Liste{"Scène 'Tessaron' créée", "Source browser_source 'QIV' créée dans 'Tessaron' (1920x1080)"}));
    EXPECT_EQ((*premier)["action"], "configure");
    EXPECT_EQ((*premier)["scenes"], Json({"Scène", "Tessaron"}));
    EXPECT_EQ((*premier)["sceneActive"], "Scène");
    EXPECT_EQ((*premier)["overlay"], "navigateur");
    EXPECT_EQ(modele.requetes(), (Liste{"GetVideoSettings", "GetSceneList", "CreateScene", "GetInputList", "GetInputKindList",
                                        "CreateInput", "SetInputSettings", "GetSceneItemList", "GetSceneList", "SetInputSettings"}));
    const auto qiv = modele.entree("QIV");
    ASSERT_TRUE(qiv);
    EXPECT_EQ(qiv->kind, "browser_source");
    EXPECT_EQ(trie(qiv->reglages), trie(auto_config::parametres_overlay(serveur->url_diffusion(), 1920, 1080)));
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV"});
    EXPECT_TRUE(journal.contient("[OBS] Auto-config : 1 scène(s) existante(s) : [\"Scène\"]"));
    EXPECT_TRUE(journal.contient("[OBS] Auto-config : source 'QIV' kind=None"));

    const auto n = modele.nombre_requetes();
    const auto second = appeler("obs_auto_configurer");
    EXPECT_EQ(actions(second), (Liste{"Scène 'Tessaron' existe déjà", "Source browser_source 'QIV' mise à jour (1920x1080)"}));
    EXPECT_EQ(modele.requetes(n), (Liste{"GetVideoSettings", "GetSceneList", "GetInputList", "GetInputKindList",
                                         "GetInputSettings", "SetInputSettings", "GetSceneItemList", "GetSceneList",
                                         "SetInputSettings"}));
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV"});
    EXPECT_TRUE(journal.contient("[OBS] Auto-config : source 'QIV' kind=Some(\"browser_source\")"));
    EXPECT_TRUE(journal.contient("[OBS] Auto-config : source 'QIV' dimensions actuelles=1920x1080, canvas=1920x1080"));
}

TEST_F(ScenePrograme, AutoConfigRefuseUneSceneNommeeQivSansRienChanger) {
    modele.ajouter_scene("QIV");
    EXPECT_EQ(aides::erreur(appeler("obs_auto_configurer")),
              "Le nom « QIV » est déjà utilisé par une scène OBS. Renommez ou supprimez cette scène dans OBS, puis "
              "relancez l'auto-config.");
    EXPECT_EQ(modele.requetes(), (Liste{"GetVideoSettings", "GetSceneList"}));
}

TEST_F(ScenePrograme, AutoConfigRecreeLaSourceAuNouveauCanevasOuDUnAutreType) {
    modele.canevas(Json(2560), std::nullopt);  // no baseHeight: 1080
    modele.ajouter_scene("Tessaron");
    modele.ajouter_entree("Tessaron", "QIV", "browser_source", {{"width", 1920}, {"height", 1080}});
    EXPECT_EQ(actions(appeler("obs_auto_configurer")),
              (Liste{"Scène 'Tessaron' existe déjà", "Résolution changée (1920x1080 → 2560x1080) : recréation de la source 'QIV'",
                     "Source browser_source 'QIV' créée dans 'Tessaron' (2560x1080)"}));
    EXPECT_EQ(modele.entree("QIV")->reglages["width"], 2560);

    // A window capture left by an earlier fallback becomes a browser source again.
    modele.canevas(Json(1920), Json(1080));
    modele.retirer("QIV");
    modele.ajouter_entree("Tessaron", "QIV", "xcomposite_input");
    const auto n = modele.nombre_requetes();
    EXPECT_EQ(actions(appeler("obs_auto_configurer")),
              (Liste{"Scène 'Tessaron' existe déjà", "Ancienne source xcomposite_input supprimée (recréation en browser_source)",
                     "Source browser_source 'QIV' créée dans 'Tessaron' (1920x1080)"}));
    // Once removed, the name is awaited free (OBS frees it when the input is destroyed) before the creation.
    EXPECT_EQ(modele.requetes(n), (Liste{"GetVideoSettings", "GetSceneList", "GetInputList", "GetInputKindList", "RemoveInput",
                                         "GetInputSettings", "CreateInput", "SetInputSettings", "GetSceneItemList",
                                         "GetSceneList", "SetInputSettings"}));
    EXPECT_EQ(modele.entree("QIV")->kind, "browser_source");

    // A browser source whose size OBS leaves out is updated in place and gets the canvas size.
    modele.retirer("QIV");
    modele.ajouter_entree("Tessaron", "QIV", "browser_source", {{"url", "ancienne"}});
    EXPECT_EQ(actions(appeler("obs_auto_configurer")),
              (Liste{"Scène 'Tessaron' existe déjà", "Source browser_source 'QIV' mise à jour (1920x1080)"}));
    EXPECT_EQ(modele.entree("QIV")->reglages["width"], 1920);
}

TEST_F(ScenePrograme, AutoConfigAjouteAuProgrammeUneSourceQuiNEstQueDansUneAutreScene) {
    modele.ajouter_scene("Tessaron");
    modele.ajouter_entree("Scène", "QIV", "browser_source", {{"width", 1920}, {"height", 1080}});
    const auto n = modele.nombre_requetes();
    EXPECT_EQ(actions(appeler("obs_auto_configurer")),
              (Liste{"Scène 'Tessaron' existe déjà", "Source browser_source 'QIV' mise à jour (1920x1080)"}));
    EXPECT_EQ(modele.requetes(n).at(7), "CreateSceneItem");
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV"});
}

TEST_F(ScenePrograme, AutoConfigSansNavigateurPrendLaCaptureDeFenetreEtLeDit) {
    // No browser source, as in Debian's OBS: nothing is asked that OBS would refuse; the broadcast window
    // is opened for the capture at the canvas's size, behind the dashboard. The in-memory host draws no
    // window on a display, so the capture is created empty and the actions say so instead of claiming it
    // works.
    modele.sans_navigateur();
    modele.canevas(Json(1600), Json(900));
    const auto port = aides::demarrer_sur_port_libre(banc.runtime, *serveur);
    ASSERT_TRUE(port);
    const auto r = appeler("obs_auto_configurer");
    EXPECT_EQ(actions(r), (Liste{"Scène 'Tessaron' créée",
                                 "Pas de source navigateur (browser_source) dans cet OBS : capture de la fenêtre de diffusion à la place",
                                 "Source window_capture 'QIV' créée (fallback)",
                                 "Fenêtre diffusion introuvable : la capture 'QIV' reste vide tant qu'elle n'est pas affichée"}));
    EXPECT_EQ((*r)["overlay"], "capture");
    const auto qiv = modele.entree("QIV");
    ASSERT_TRUE(qiv);
    EXPECT_EQ(qiv->kind, "xcomposite_input");
    EXPECT_TRUE(qiv->reglages["capture_window"].get<std::string>().starts_with("0\r\nQIV Diffusion\r\n")) << qiv->reglages;
    EXPECT_EQ(qiv->reglages["show_cursor"], false);
    EXPECT_EQ(modele.requetes(), (Liste{"GetVideoSettings", "GetSceneList", "CreateScene", "GetInputList", "GetInputKindList",
                                        "CreateInput", "GetSceneItemList", "GetSceneItemList", "SetSceneItemTransform",
                                        "GetSceneList", "SetInputSettings"}));
    // The capture fills the canvas.
    EXPECT_EQ(trie(modele.transformation(1)), trie({{"positionX", 0.0}, {"positionY", 0.0}, {"boundsWidth", 1600.0},
                                                    {"boundsHeight", 900.0}, {"boundsType", "OBS_BOUNDS_STRETCH"}}));
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV"});
    // The window: the canvas's size, in the background.
    auto fenetres = banc.app->fenetres();
    ASSERT_TRUE(fenetres.contains("diffusion"));
    EXPECT_EQ(fenetres.at("diffusion").largeur, 1600);
    EXPECT_EQ(fenetres.at("diffusion").hauteur, 900);
    EXPECT_TRUE(fenetres.at("diffusion").arriere_plan);

    // Run again on a new canvas: the capture is kept and aimed again (removing it would only bring it
    // back), the window follows the canvas, nothing takes the focus.
    modele.canevas(Json(1280), Json(720));
    const auto n = modele.nombre_requetes();
    EXPECT_EQ(actions(appeler("obs_auto_configurer")),
              (Liste{"Scène 'Tessaron' existe déjà", "Source window_capture 'QIV' mise à jour (fallback)",
                     "Fenêtre diffusion introuvable : la capture 'QIV' reste vide tant qu'elle n'est pas affichée"}));
    EXPECT_EQ(modele.requetes(n), (Liste{"GetVideoSettings", "GetSceneList", "GetInputList", "GetInputKindList",
                                         "SetInputSettings", "GetSceneItemList", "GetSceneItemList", "SetSceneItemTransform",
                                         "GetSceneList", "SetInputSettings"}));
    EXPECT_EQ(modele.transformation(1)["boundsWidth"], 1280.0);
    fenetres = banc.app->fenetres();
    EXPECT_EQ(fenetres.at("diffusion").largeur, 1280);
    EXPECT_EQ(fenetres.at("diffusion").hauteur, 720);
    EXPECT_EQ(banc.app->operations_fenetres(), (Liste{"ouvrir diffusion", "dimensionner diffusion"}));
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV"});
    serveur->arreter();
}

TEST_F(ScenePrograme, AutoConfigSansNavigateurNiCaptureNeCreeRienEtLeDit) {
    // The headless OBS of the tests: neither kind. Nothing is created, no window is opened, and the run
    // says why instead of relaying OBS's refusals.
    modele.sans_navigateur();
    modele.sans_capture();
    const auto r = appeler("obs_auto_configurer");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(actions(r), (Liste{"Scène 'Tessaron' créée",
                                 "Overlay non placé : cet OBS n'offre ni source navigateur (browser_source) ni capture de "
                                 "fenêtre (xcomposite_input)"}));
    EXPECT_EQ((*r)["overlay"], "indisponible");
    EXPECT_FALSE(modele.entree("QIV"));
    const auto requetes = modele.requetes();
    EXPECT_EQ(std::count(requetes.begin(), requetes.end(), "CreateInput"), 0);
    EXPECT_TRUE(banc.app->operations_fenetres().empty());
    EXPECT_TRUE(journal.contient("ni browser_source ni xcomposite_input dans cet OBS"));
}

TEST_F(ScenePrograme, AutoConfigQuiNeSaitPasCeQuObsOffreEssaieDansLOrdre) {
    // An OBS that does not list its input kinds: the browser source is tried, then the capture.
    modele.sans_navigateur();
    modele.refuser("GetInputKindList", 204, "inconnu");
    const auto r = appeler("obs_auto_configurer");
    const auto a = actions(r);
    ASSERT_EQ(a.size(), 4u) << r->dump();
    EXPECT_TRUE(a[1].starts_with("Échec browser_source : Requête CreateInput échouée : ")) << a[1];
    EXPECT_TRUE(a[1].ends_with(" — fallback window_capture")) << a[1];
    EXPECT_EQ(a[2], "Source window_capture 'QIV' créée (fallback)");
    EXPECT_EQ((*r)["overlay"], "capture");
}

TEST_F(ScenePrograme, AutoConfigQuandObsRefuseLaSceneEtLaListeFinale) {
    modele.refuser("CreateScene", 601, "non");
    modele.refuser("CreateInput", 600, "pas de scène");
    auto r = appeler("obs_auto_configurer");
    ASSERT_TRUE(r) << r.error();
    const auto a = actions(r);
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a[0], "Échec création scène 'Tessaron' : Requête CreateScene échouée : non");
    EXPECT_EQ(a[1], "Échec browser_source : Requête CreateInput échouée : pas de scène — fallback window_capture");
    EXPECT_EQ(a[2], "Échec fallback window_capture : Requête CreateInput échouée : pas de scène");
    EXPECT_EQ((*r)["overlay"], "refuse");

    // No capture to fall back on: one creation, refused, and said as such.
    modele.accepter("CreateScene");
    modele.sans_capture();
    const auto n = modele.nombre_requetes();
    r = appeler("obs_auto_configurer");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(actions(r), (Liste{"Scène 'Tessaron' créée",
                                 "Échec browser_source : Requête CreateInput échouée : pas de scène — pas de capture de fenêtre "
                                 "(xcomposite_input) dans cet OBS, overlay non placé"}));
    EXPECT_EQ((*r)["overlay"], "refuse");
    const auto envoyees = modele.requetes(n);
    EXPECT_EQ(std::count(envoyees.begin(), envoyees.end(), "CreateInput"), 1);

    modele.refuser("GetSceneList", 702, "liste");
    EXPECT_EQ(aides::erreur(appeler("obs_auto_configurer")), "Requête GetSceneList échouée : liste");
}

TEST_F(ScenePrograme, CameraCreeeMiseALEchelleDeplaceeRepointeeSupprimee) {
    modele.ajouter_scene("Tessaron");
    modele.ajouter_entree("Tessaron", "QIV", "browser_source");
    modele.canevas(Json(1280), Json(720));
    const auto n = modele.nombre_requetes();
    const auto cree = appeler("creer_source_camera_obs",
                              avec(rectangle(960, 540, 480, 270), {{"nomSource", "QIV-Camera-w_a"}, {"deviceId", ""}}));
    ASSERT_TRUE(cree) << cree.error();
    EXPECT_EQ(cree->dump(),
              R"({"nom_source":"QIV-Camera-w_a","item_id":2,"position":{"x":960.0,"y":540.0,"largeur":480.0,"hauteur":270.0}})");
    EXPECT_EQ(modele.requetes(n), (Liste{"GetVideoSettings", "GetInputList", "CreateInput", "SetSceneItemTransform", "SetSceneItemIndex"}));
    EXPECT_EQ(modele.entree("QIV-Camera-w_a")->kind, "v4l2_input");
    EXPECT_EQ(modele.entree("QIV-Camera-w_a")->reglages, Json({{"device_id", ""}}));
    EXPECT_EQ(trie(modele.transformation(2)), trie({{"positionX", 640.0}, {"positionY", 360.0}, {"boundsWidth", 320.0},
                                              {"boundsHeight", 180.0}, {"boundsType", "OBS_BOUNDS_STRETCH"}}));
    EXPECT_EQ(modele.sources_de("Tessaron"), (Liste{"QIV-Camera-w_a", "QIV"}));  // under the overlay
    EXPECT_TRUE(journal.contient("[Camera] Création source caméra 'QIV-Camera-w_a' à (960, 540) 480x270 (device=défaut)"));
    EXPECT_TRUE(journal.contient("[Camera] Source caméra 'QIV-Camera-w_a' créée et positionnée"));

    // On a 1366×768 canvas the conversion is not rounded.
    modele.canevas(Json(1366), Json(768));
    ASSERT_TRUE(appeler("mettre_a_jour_source_camera_obs", avec(rectangle(100, 540, 480, 270), {{"nomSource", "QIV-Camera-w_a"}})));
    EXPECT_EQ(modele.transformation(2)["positionX"].get<double>(), 71.14583333333333);
    EXPECT_EQ(modele.transformation(2)["positionY"].get<double>(), 384.0);

    ASSERT_TRUE(appeler("changer_device_camera_obs", Json{{"nomSource", "QIV-Camera-w_a"}, {"deviceId", "/dev/video0"}}));
    EXPECT_EQ(modele.entree("QIV-Camera-w_a")->reglages, Json({{"device_id", "/dev/video0"}}));
    EXPECT_EQ(modele.requetes(modele.nombre_requetes() - 1, true).front(),
              R"(SetInputSettings {"inputName":"QIV-Camera-w_a","inputSettings":{"device_id":"/dev/video0"}})");

    // Created again: the existing input is placed, not duplicated.
    const auto m = modele.nombre_requetes();
    const auto encore = appeler("creer_source_camera_obs",
                                avec(rectangle(0, 0, 1920, 1080), {{"nomSource", "QIV-Camera-w_a"}, {"deviceId", "x"}}));
    EXPECT_EQ((*encore)["item_id"], 2);
    EXPECT_EQ(modele.requetes(m), (Liste{"GetVideoSettings", "GetInputList", "GetSceneItemList", "SetSceneItemTransform",
                                         "SetSceneItemIndex"}));
    EXPECT_TRUE(journal.contient("[Camera] Source 'QIV-Camera-w_a' existe déjà dans OBS — mise à jour position"));

    ASSERT_TRUE(appeler("supprimer_source_camera_obs", Json{{"nomSource", "QIV-Camera-w_a"}}));
    EXPECT_FALSE(modele.entree("QIV-Camera-w_a"));
    EXPECT_TRUE(journal.contient("[Camera] Source caméra 'QIV-Camera-w_a' supprimée"));
    EXPECT_EQ(aides::erreur(appeler("mettre_a_jour_source_camera_obs", avec(rectangle(0, 0, 1, 1), {{"nomSource", "QIV-Camera-w_a"}}))),
              "Source caméra 'QIV-Camera-w_a' introuvable dans la scène");
    EXPECT_EQ(aides::erreur(appeler("supprimer_source_camera_obs", Json{{"nomSource", "QIV-Camera-w_a"}})),
              "Requête RemoveInput échouée : No source was found by the name of `inputName`.");
}

TEST_F(ScenePrograme, CameraExistanteAilleursRecoitSonItemDansLeProgramme) {
    modele.ajouter_scene("Tessaron");
    modele.ajouter_entree("Scène", "QIV-Camera-w_b", "v4l2_input");
    const auto cree = appeler("creer_source_camera_obs",
                              avec(rectangle(10, 20, 30, 40), {{"nomSource", "QIV-Camera-w_b"}, {"deviceId", ""}}));
    ASSERT_TRUE(cree) << cree.error();
    EXPECT_EQ((*cree)["item_id"], 2);
    EXPECT_EQ(modele.sources_de("Tessaron"), Liste{"QIV-Camera-w_b"});
    EXPECT_EQ(modele.requetes().back(), "SetSceneItemIndex");

    // When OBS refuses that item, the creation fails rather than report a camera absent from the stream.
    modele.ajouter_entree("Scène", "QIV-Camera-w_c", "v4l2_input");
    modele.refuser("CreateSceneItem", 600, "non");
    EXPECT_EQ(aides::erreur(appeler("creer_source_camera_obs",
                                    avec(rectangle(0, 0, 1, 1), {{"nomSource", "QIV-Camera-w_c"}, {"deviceId", ""}}))),
              "Requête CreateSceneItem échouée : non");
}

TEST_F(ScenePrograme, CamerasListeesEtOrphelinesNettoyees) {
    for (const char* nom : {"QIV-Camera-a", "Autre", "QIV-Camera-b", "qiv-camera-a", "QIV-Camera-c", "QIV-Camera-"}) {
        modele.ajouter_entree("Scène", nom, "v4l2_input");
    }
    const auto liste = appeler("lister_sources_camera_obs");
    EXPECT_EQ(liste->dump(), R"(["QIV-Camera-","QIV-Camera-a","QIV-Camera-b","QIV-Camera-c"])");
    EXPECT_TRUE(journal.contient("[Camera] 4 source(s) QIV-Camera existante(s) dans OBS"));

    modele.refuser("RemoveInput", 600, "non");  // a refused removal still counts
    EXPECT_EQ(appeler("nettoyer_sources_camera_orphelines", Json{{"widgetIdsValides", {"a", "b"}}})->dump(), "2");
    EXPECT_TRUE(journal.contient("[Camera] Suppression source orpheline 'QIV-Camera-c'"));
    modele.accepter("RemoveInput");
    EXPECT_EQ(appeler("nettoyer_sources_camera_orphelines", Json{{"widgetIdsValides", {"a", "b"}}})->dump(), "2");
    EXPECT_EQ(appeler("lister_sources_camera_obs")->dump(), R"(["QIV-Camera-a","QIV-Camera-b"])");
    EXPECT_TRUE(modele.entree("qiv-camera-a") && modele.entree("Autre"));
    EXPECT_TRUE(journal.contient("[Camera] 2 source(s) orpheline(s) supprimée(s)"));
}

TEST_F(ScenePrograme, CaptureDeWidgetNonMiseALEchelleEtTypesRefuses) {
    modele.ajouter_scene("Tessaron");
    modele.ajouter_entree("Tessaron", "QIV", "browser_source");
    modele.canevas(Json(2560), Json(1440));
    for (const char* type : {"Window_capture", "", "xcomposite_input"}) {
        const auto n = modele.nombre_requetes();
        EXPECT_EQ(aides::erreur(appeler("creer_capture_pour_widget",
                                        avec(rectangle(0, 0, 1, 1), {{"nomSource", "App:X:w"}, {"typeCapture", type}}))),
                  std::string("Type de capture invalide : ") + type);
        EXPECT_EQ(modele.nombre_requetes(), n);
    }
    const auto n = modele.nombre_requetes();
    const auto cree = appeler("creer_capture_pour_widget",
                              avec(rectangle(960, 540, 480, 270), {{"nomSource", "App:Jeu:w_a"}, {"typeCapture", "game_capture"}}));
    ASSERT_TRUE(cree) << cree.error();
    EXPECT_EQ(cree->dump(), R"({"nom_source":"App:Jeu:w_a","type_capture":"game_capture","item_id":2,)"
                            R"("position":{"x":960.0,"y":540.0,"largeur":480.0,"hauteur":270.0}})");
    EXPECT_EQ(modele.requetes(n), (Liste{"CreateInput", "SetSceneItemTransform", "GetSceneItemList", "SetSceneItemIndex"}));
    EXPECT_EQ(modele.entree("App:Jeu:w_a")->kind, "xcomposite_input");
    EXPECT_EQ(trie(modele.transformation(2)), trie({{"positionX", 960.0}, {"positionY", 540.0}, {"boundsWidth", 480.0},
                                              {"boundsHeight", 270.0}, {"boundsType", "OBS_BOUNDS_STRETCH"}}));
    EXPECT_EQ(modele.sources_de("Tessaron"), (Liste{"App:Jeu:w_a", "QIV"}));
    EXPECT_TRUE(journal.contient("[LancementApps] Création capture 'App:Jeu:w_a' (game_capture) à (960, 540) 480x270"));
    EXPECT_TRUE(journal.contient("[LancementApps] Capture 'App:Jeu:w_a' créée et positionnée"));

    // The same name again: OBS's refusal, unchanged.
    EXPECT_EQ(aides::erreur(appeler("creer_capture_pour_widget",
                                    avec(rectangle(0, 0, 1, 1), {{"nomSource", "App:Jeu:w_a"}, {"typeCapture", "window_capture"}}))),
              "Requête CreateInput échouée : A source already exists by that input name.");

    ASSERT_TRUE(appeler("mettre_a_jour_capture_widget", avec(rectangle(1, 2, 3, 4), {{"nomSource", "App:Jeu:w_a"}})));
    EXPECT_EQ(modele.transformation(2)["positionY"], 2.0);
    EXPECT_EQ(modele.requetes(modele.nombre_requetes() - 2), (Liste{"GetSceneItemList", "SetSceneItemTransform"}));
    ASSERT_TRUE(appeler("supprimer_capture_widget", Json{{"nomSource", "App:Jeu:w_a"}}));
    EXPECT_TRUE(journal.contient("[LancementApps] Capture 'App:Jeu:w_a' supprimée"));
    EXPECT_EQ(aides::erreur(appeler("mettre_a_jour_capture_widget", avec(rectangle(1, 2, 3, 4), {{"nomSource", "App:Jeu:w_a"}}))),
              "Source 'App:Jeu:w_a' introuvable dans la scène");

    // A failed list after the transform leaves the item where OBS put it; the creation still succeeds.
    modele.refuser("GetSceneItemList", 600, "non");
    const auto m = modele.nombre_requetes();
    ASSERT_TRUE(appeler("creer_capture_pour_widget",
                        avec(rectangle(0, 0, 1, 1), {{"nomSource", "App:B:w_b"}, {"typeCapture", "window_capture"}})));
    EXPECT_EQ(modele.requetes(m), (Liste{"CreateInput", "SetSceneItemTransform", "GetSceneItemList"}));
}

TEST_F(ScenePrograme, SansConnexionChaqueCommandeLeDit) {
    aides::attendre(banc.runtime, deconnecter(*client));
    const std::pair<const char*, Json> appels[] = {
        {"obs_auto_configurer", Json::object()},
        {"lister_sources_camera_obs", Json::object()},
        {"nettoyer_sources_camera_orphelines", {{"widgetIdsValides", Json::array()}}},
        {"creer_source_camera_obs", avec(rectangle(0, 0, 1, 1), {{"nomSource", "QIV-Camera-a"}, {"deviceId", ""}})},
        {"mettre_a_jour_source_camera_obs", avec(rectangle(0, 0, 1, 1), {{"nomSource", "QIV-Camera-a"}})},
        {"changer_device_camera_obs", {{"nomSource", "QIV-Camera-a"}, {"deviceId", ""}}},
        {"supprimer_source_camera_obs", {{"nomSource", "QIV-Camera-a"}}},
        {"creer_capture_pour_widget", avec(rectangle(0, 0, 1, 1), {{"nomSource", "A"}, {"typeCapture", "window_capture"}})},
        {"mettre_a_jour_capture_widget", avec(rectangle(0, 0, 1, 1), {{"nomSource", "A"}})},
        {"supprimer_capture_widget", {{"nomSource", "A"}}},
    };
    for (const auto& [nom, arguments] : appels) EXPECT_EQ(aides::erreur(appeler(nom, arguments)), "Non connecté à OBS") << nom;
    // The camera creation logs its first line only.
    EXPECT_FALSE(journal.contient("[Camera] Source caméra 'QIV-Camera-a' créée et positionnée"));
    // The device list does not need OBS.
    EXPECT_TRUE(appeler("lister_devices_camera_obs")->is_array());
}
