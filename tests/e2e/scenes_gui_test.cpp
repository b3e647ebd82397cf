// The scenes editor in the real program: a stored version-4 document loaded migrated (its widget of an unknown
// kind kept, and written back migrated only with the first save); each widget type
// created from the creation card; real-pointer drags clamped at the canvas edge, a resize down to the
// minimum, a 4 px move that selects; the guides and the yellow centre mark mid-drag; a video imported
// through the native file dialog, an .mkv refused with the warning box; a formatting preset; and, after
// the stop button, everything found again at the next start, including the last move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

constexpr const char* panneau_pret = "return document.querySelector('.app .sidebar .panneau-options') !== null";

// A document as version 4 wrote it: an English goal title and layout, a hidden widget, a widget type
// this version does not know, no scanlines nor favourite fields.
Json document_v4() {
    return Json::parse(R"({
      "schemaVersion": 4, "sceneActiveId": "s_migree", "version": 3,
      "scenes": [{
        "id": "s_migree", "nom": "Migrée", "fond": null, "privee": false,
        "widgets": [
          {"id": "w_ancien", "type": "vide", "titre": "Ancien", "x": 100, "y": 100, "largeur": 480, "hauteur": 270,
           "zIndex": 1, "verrouille": false, "reduit": false, "visible": false, "trouObs": false, "modeFlottant": false,
           "contenu": null},
          {"id": "w_horloge", "type": "horloge", "x": 0, "y": 0, "largeur": 10, "hauteur": 10, "zIndex": 2}
        ],
        "objectifs": {"goals": [{"id": "goal_1", "type": "follower", "titre": "Follower Goal", "cible": 100,
                                 "position": {"x": 2, "y": 10, "largeur": 22, "hauteur": 5}}],
                      "encartViewers": {"actif": true, "position": {"x": 90, "y": 8, "largeur": 6, "hauteur": 5}}}
      }]
    })");
}

// The widget shells as drawn: id, type, x, y, width, height, z, selected.
Json coques(Session& session) {
    return session.executer(
        "return [...document.querySelectorAll('.coque-widget')].map(e => [e.dataset.widgetId, e.dataset.type,"
        " parseFloat(e.style.left), parseFloat(e.style.top), parseFloat(e.style.width), parseFloat(e.style.height),"
        " Number(e.style.zIndex), e.classList.contains('selectionne')])");
}

Json coque(Session& session, const std::string& id) {
    for (const auto& c : coques(session)) {
        if (c[0] == id) return c;
    }
    return nullptr;
}

// A point of the 1920x1080 canvas in view pixels.
std::pair<int, int> ecran(Session& session, double x, double y) {
    const auto b = boite(session, ".canvas-1920");
    return {static_cast<int>(b.x + x * b.largeur / 1920.0), static_cast<int>(b.y + y * b.hauteur / 1080.0)};
}

}  // namespace

TEST(ScenesE2E, CompositionImportEtRedemarrage) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"scenes", document_v4()}});
    const auto clip = home.chemin() / "clip.webm";
    aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=15", "-t", "2",
                             "-c:v", "libvpx-vp9", "-deadline", "realtime", clip.string()});
    ASSERT_EQ(ffmpeg.attendre(60s), 0) << ffmpeg.erreurs();
    const auto mkv = home.chemin() / "film.mkv";
    aides::ecrire_fichier(mkv, "pas une vidéo");

    Json attendu;
    {
        Session session({.home = home.chemin()});
        ASSERT_TRUE(attendre_script(session, panneau_pret)) << session.journal();

        // The version-4 document drawn migrated: one widget, visible; the clock of a kind this version does
        // not know is not drawn, and loading writes nothing back.
        ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 1"));
        EXPECT_EQ(coque(session, "w_ancien"), Json::parse(R"(["w_ancien","vide",100,100,480,270,1,false])"));
        EXPECT_EQ(fichier_parametres(session)["scenes"], document_v4());

        // Every type from the creation card, delivered by the mascot at the centre, each above the last.
        cliquer(session, "[data-groupe=scene]");
        const std::vector<std::string> types = {"vide", "media", "chat", "input_viewer", "camera", "speedrun"};
        for (std::size_t i = 0; i < types.size(); ++i) {
            cliquer(session, ".entree[data-carte=creation-widget]");
            ASSERT_TRUE(attendre_script(session, "return document.querySelector('.types .type') !== null"));
            cliquer(session, ".types .type:nth-child(" + std::to_string(i + 1) + ")");
            cliquer(session, ".tailles .principal");
            ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === " + std::to_string(i + 2), 20s))
                << types[i];
        }
        const Json crees = coques(session);
        for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(crees[i + 1][1], types[i]);

        // The first save writes the migrated document (goals in French), the clock kept at its place.
        ASSERT_TRUE(aides::attendre_que(
            [&] {
                const Json s = fichier_parametres(session)["scenes"];
                return s.value("schemaVersion", 0) == 9 && s["scenes"][0]["widgets"].size() == types.size() + 2;
            },
            20s))
            << fichier_parametres(session).dump();
        {
            const Json scene = fichier_parametres(session)["scenes"]["scenes"][0];
            EXPECT_EQ(scene["widgets"][1], document_v4()["scenes"][0]["widgets"][1]);
            EXPECT_EQ(scene["objectifs"]["goals"][0]["titre"], "Followers");
            EXPECT_EQ(nlohmann::json(scene["objectifs"]["goals"][0]["position"]), nlohmann::json::parse(R"({"x":10,"y":90,"largeur":16,"hauteur":6})"));
            EXPECT_EQ(scene.value("scanlinesFond", true), false);
            EXPECT_EQ(scene.value("miseEnAvant", true), false);
        }
        EXPECT_EQ(coque(session, crees[3][0]), Json::array({crees[3][0], "chat", 720, 270, 480, 540, 4, false}));
        session.capture_ecran("scenes-six-types");

        // The splitter (on top) and then the camera dragged far right stop at the canvas edge.
        for (const auto& [indice, x_attendu] : {std::pair{6, 1600.0}, std::pair{5, 1440.0}}) {
            const auto [x, y] = ecran(session, 960, 540);
            glisser(session, x, y, 1275 - x, 0, 8, 20);
            const std::string id = crees[indice][0];
            ASSERT_TRUE(aides::attendre_que([&] { return coque(session, id)[2] == x_attendu; }, 10s)) << coque(session, id).dump();
        }

        // Mid-drag of the input viewer (centred vertically): red edges and the yellow centre mark.
        {
            const auto [x, y] = ecran(session, 960, 540);
            session.actions(pointeur(Json::array({
                                {{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}, {"duration", 0}},
                                {{"type", "pointerDown"}, {"button", 0}},
                                {{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x + 15}, {"y", y}, {"duration", 50}},
                                {{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x + 30}, {"y", y}, {"duration", 50}},
                            })),
                            false);
            // The guides' bitmap has the displayed size: look a few pixels around the canvas point.
            const std::string couleur_proche =
                "const c = document.querySelector('.guides-alignement'); if (!c || getComputedStyle(c).visibility !== 'visible') return null;"
                "const k = c.width / 1920, x = Math.round(arguments[0] * k) - 2, y = Math.round(arguments[1] * k);"
                "const d = c.getContext('2d').getImageData(x, y, 5, 1).data;"
                "for (let i = 0; i < d.length; i += 4) if (d[i + 3] > 60 && [0, 1, 2].every(j => Math.abs(d[i + j] - arguments[2][j]) <= 12)) return true;"
                "return [...d];";
            const Json gauche = coque(session, crees[4][0]);
            EXPECT_EQ(session.executer(couleur_proche, Json::array({960, 150, Json::array({255, 238, 0})})), true) << "centre mark";
            EXPECT_EQ(session.executer(couleur_proche, Json::array({gauche[2], 1000, Json::array({231, 76, 60})})), true) << gauche.dump();
            session.capture_ecran("scenes-guides-mi-glisser");
            session.actions(pointeur(Json::array({{{"type", "pointerUp"}, {"button", 0}}})));
            EXPECT_TRUE(attendre_script(session, "return getComputedStyle(document.querySelector('.guides-alignement')).visibility === 'hidden'"));
        }

        // The splitter's handle pulled far up-left: 50 by 30, the minimum.
        {
            const auto poignee = boite(session, ".coque-widget[data-widget-id='" + crees[6][0].get<std::string>() + "'] .poignee");
            glisser(session, static_cast<int>(poignee.x + 3), static_cast<int>(poignee.y + 3), -600, -400);
            ASSERT_TRUE(aides::attendre_que([&] { return coque(session, crees[6][0])[4] == 50; }, 10s)) << coque(session, crees[6][0]).dump();
            EXPECT_EQ(coque(session, crees[6][0])[5], 30);
        }

        // A 4 px move is a click: the camera is selected, brought to the front, and has not moved.
        {
            const auto [x, y] = ecran(session, 1680, 540);
            glisser(session, x, y, 4, 0, 2, 20);
            ASSERT_TRUE(aides::attendre_que([&] { return coque(session, crees[5][0])[7] == true; }, 10s))
                << coques(session).dump() << x << "," << y << " " << session.executer("return document.elementFromPoint(arguments[0], arguments[1]).outerHTML.slice(0, 200)", Json::array({x, y})).dump();
            const Json camera = coque(session, crees[5][0]);
            EXPECT_EQ(camera[2], 1440);
            EXPECT_EQ(camera[6], 7);
            EXPECT_THAT(session.executer("return document.querySelector('.panneau-options .entete').textContent").get<std::string>(),
                        ::testing::HasSubstr("Widget: Camera"));
        }

        // The old empty widget becomes a video media widget through the native file dialog.
        {
            const auto [x, y] = ecran(session, 300, 200);
            glisser(session, x, y, 0, 0, 1, 10);
            ASSERT_TRUE(aides::attendre_que([&] { return coque(session, "w_ancien")[7] == true; }, 10s));
            auto avant = fenetres_visibles(session);
            cliquer(session, ".panneau-options .importer-media");
            choisir_fichier(session, avant, clip);
            ASSERT_TRUE(attendre_script(session, "return document.querySelector(\".coque-widget[data-widget-id='w_ancien'] video\") !== null", 30s))
                << session.journal();
            EXPECT_EQ(coque(session, "w_ancien")[1], "media");
            EXPECT_EQ(session.executer("return document.querySelector('.panneau-options input.titre').value"), "clip.webm");
            session.capture_ecran("scenes-video-importee");

            // An .mkv is refused with the warning box, and the widget keeps its video.
            avant = fenetres_visibles(session);
            cliquer(session, ".panneau-options .importer-media");
            choisir_fichier(session, avant, mkv);
            const auto avertissement = attendre_fenetre(session, "Unsupported video format");
            ASSERT_FALSE(avertissement.empty());
            capturer_ecran_entier(session, "scenes-mkv-refuse");
            touche_fenetre(session, avertissement, "Return");
            ASSERT_TRUE(aides::attendre_que([&] { return fenetres_titrees(session, "Unsupported video format").empty(); }, 20s));
            EXPECT_EQ(session.executer("return document.querySelector('.panneau-options input.titre').value"), "clip.webm");
        }

        // A formatting preset from the filters card.
        cliquer(session, ".panneau-options .bascule-carte[data-carte=widget-filtres]");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.mise-en-forme .presets button') !== null", 30s));
        cliquer(session, ".mise-en-forme .presets button[title='Tons bleutés glacials']");
        ASSERT_TRUE(attendre_script(session,
                                    "return document.querySelector(\".coque-widget[data-widget-id='w_ancien'] .corps\").style.filter"
                                    " === 'contrast(105%) saturate(90%) hue-rotate(4.5deg) sepia(12%)'"));
        cliquer(session, ".carte-flottante .fermer");

        // A last move, then the stop button at once: the move is saved before the program ends.
        {
            const auto [x, y] = ecran(session, 300, 200);
            glisser(session, x, y, 40, 20);
            ASSERT_TRUE(aides::attendre_que([&] { return coque(session, "w_ancien")[2] != 100; }, 10s));
            cliquer(session, ".controle-stop");
            attendu = coques(session);
            const auto question = attendre_fenetre(session, "Confirmation");
            ASSERT_FALSE(question.empty());
            cliquer_fenetre(session, question, 0.75, 0.85);  // "Oui", right of "Non"

            ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
        }
    }

    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, panneau_pret)) << session.journal();
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 7"));
    Json retrouve = coques(session);
    for (auto& c : attendu) c[7] = false;  // the selection is not kept
    EXPECT_EQ(retrouve, attendu);
    EXPECT_EQ(session.executer("return document.querySelector(\".coque-widget[data-widget-id='w_ancien'] .corps\").style.filter"),
              "contrast(105%) saturate(90%) hue-rotate(4.5deg) sepia(12%)");
    ASSERT_TRUE(attendre_script(session, "return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))"));
    session.capture_ecran("scenes-apres-redemarrage");
}
