// The broadcast in the real program: a widget dragged in the dashboard by real pointer input shows at
// its new place in the broadcast window (WebKitGTK, captured with `import -window`) and in a Chromium
// page loaded from the same overlay server, as OBS's browser source would show it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;


Json document_scenes() {
    return Json::parse(R"({
      "schemaVersion": 9, "sceneActiveId": "s_direct", "version": 1,
      "scenes": [{
        "id": "s_direct", "nom": "Direct", "fond": null, "privee": false,
        "widgets": [
          {"id": "w_rouge", "type": "media", "titre": "rouge.png", "x": 200, "y": 200, "largeur": 480, "hauteur": 270,
           "zIndex": 1, "verrouille": false, "reduit": false, "visible": true, "trouObs": false, "modeFlottant": true,
           "contenu": {"kind": "image", "cheminAbsolu": "rouge.png", "nomFichier": "rouge.png"}}
        ]
      }]
    })");
}

Json place(Session& session) {
    return session.executer(
        "const e = document.querySelector(\".coque-widget[data-widget-id='w_rouge']\");"
        "return e ? [parseFloat(e.style.left), parseFloat(e.style.top)] : null");
}

bool rouge(const std::vector<int>& p) { return p.size() == 3 && p[0] > 230 && p[1] < 30 && p[2] < 30; }

}  // namespace

TEST(DiffusionE2E, GlisserDansLeTableauMontreLaPlaceDansLesDeuxPagesDeDiffusion) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"scenes", document_scenes()}});
    media_couleur_unie(home.chemin(), "rouge.png", "0xff0000");
    if (::testing::Test::HasFatalFailure()) return;

    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, "return document.querySelector(\".coque-widget[data-widget-id='w_rouge'] img\")?.complete === true"))
        << session.journal();
    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer()) << (port ? port->dump() : port.error());

    ASSERT_EQ(session.invoquer("ouvrir_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
    const auto fenetre = attendre_fenetre(session, "QIV Diffusion");
    ASSERT_FALSE(fenetre.empty());

    // The broadcast window shows the stored scene first: the widget at (200, 200), scaled by 2/3.
    const auto pixel_fenetre = [&](double x, double y, std::string_view nom) {
        return couleur_pixel(capturer_fenetre(session, fenetre, nom), static_cast<int>(std::lround(x * 2 / 3)),
                             static_cast<int>(std::lround(y * 2 / 3)));
    };
    ASSERT_TRUE(aides::attendre_que([&] { return rouge(pixel_fenetre(440, 335, "diffusion-avant")); }, 30s)) << session.journal();

    // A real-pointer drag in the dashboard: the canvas is scaled there, so the move is measured after.
    const auto canvas = boite(session, ".canvas-1920");
    const double echelle = canvas.largeur / 1920.0;
    const int x = static_cast<int>(canvas.x + 440 * echelle);
    const int y = static_cast<int>(canvas.y + 335 * echelle);
    glisser(session, x, y, static_cast<int>(900 * echelle), static_cast<int>(400 * echelle), 12, 20);
    ASSERT_TRUE(aides::attendre_que([&] { return place(session) != Json::array({200, 200}); }, 10s));
    const Json fin = place(session);
    const double fx = fin[0].get<double>();
    const double fy = fin[1].get<double>();
    EXPECT_GT(fx, 900);
    EXPECT_GT(fy, 400);

    // The broadcast window: red at the new place, the old place empty.
    std::vector<int> nouveau, ancien;
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            const auto png = capturer_fenetre(session, fenetre, "diffusion-apres-glisser");
            nouveau = couleur_pixel(png, static_cast<int>((fx + 240) * 2 / 3), static_cast<int>((fy + 135) * 2 / 3));
            ancien = couleur_pixel(png, static_cast<int>(300 * 2 / 3), static_cast<int>(250 * 2 / 3));
            return rouge(nouveau) && !rouge(ancien);
        },
        20s))
        << fin.dump() << " " << ::testing::PrintToString(nouveau) << " " << ::testing::PrintToString(ancien);

    // A Chromium page on the same server (OBS's browser source) draws it at the same place.
    fs::create_directories(dossier_artefacts());
    aides::DossierTemporaire maison_node;
    aides::Processus node({"/usr/bin/node", (sources / "tests/e2e/diffusion_rendu.mjs").string(), "widget",
                           "http://127.0.0.1:" + std::to_string(port->get<int>()), "w_rouge", fin[0].dump(), fin[1].dump(), "255,0,0"},
                          {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
    EXPECT_EQ(node.attendre(120s), 0) << node.sortie() << node.erreurs();
    EXPECT_NE(node.sortie().find("SUCCÈS"), std::string::npos) << node.sortie();
}
