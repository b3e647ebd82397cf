// The scene visuals in the real program, by real clicks, as the streamer meets them and as the stream
// shows them: a frame and its variant chosen in the gallery, drawn alike in the dashboard, the broadcast
// window (WebKitGTK, `import -window`) and a Chromium page of the overlay server (OBS's browser source,
// tests/e2e/visuels_chromium.mjs); Just Chatting on then off; a scene switch playing the transition on
// the broadcast page; a widget delivered by the mascot on both sides with one trigger id; and the
// review sheet of every frame and variant at 480x270 in both engines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "e2e/rangee_filmee.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;

Json widget(const std::string& id, const std::string& type, int x, int y, int largeur, int hauteur, int z, Json contenu = nullptr) {
    return {{"id", id}, {"type", type}, {"titre", id}, {"x", x}, {"y", y}, {"largeur", largeur}, {"hauteur", hauteur}, {"zIndex", z},
            {"verrouille", false}, {"reduit", false}, {"visible", true}, {"trouObs", false}, {"modeFlottant", false}, {"contenu", contenu}};
}

Json document_scenes() {
    const Json image = {{"kind", "image"}, {"cheminAbsolu", "rouge.png"}, {"nomFichier", "rouge.png"}};
    Json direct = {{"id", "s_direct"}, {"nom", "Direct"}, {"fond", nullptr}, {"privee", false}, {"miseEnAvant", false},
                   {"widgets", Json::array({widget("w_camera", "camera", 100, 650, 480, 270, 1), widget("w_chat", "chat", 1300, 60, 480, 540, 2),
                                            widget("w_media", "media", 700, 200, 480, 270, 3, image)})}};
    Json pause = {{"id", "s_pause"}, {"nom", "Pause"}, {"fond", nullptr}, {"privee", false}, {"miseEnAvant", false},
                  {"widgets", Json::array({widget("w_vide", "vide", 200, 200, 480, 270, 1)})}};
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_direct"}, {"version", 1}, {"scenes", Json::array({direct, pause})}};
}

// The widget shells as drawn: id, x, y, width, height, z, visible.
Json coques(Session& session) {
    return session.executer(
        "return [...document.querySelectorAll('.coque-widget')].map(e => [e.dataset.widgetId, parseFloat(e.style.left),"
        " parseFloat(e.style.top), parseFloat(e.style.width), parseFloat(e.style.height), Number(e.style.zIndex)])");
}

void ouvrir_carte(Session& session, const std::string& groupe, const std::string& carte, const std::string& corps) {
    const std::string entree = ".sidebar .entree[data-carte=" + carte + "]";
    if (session.executer("return document.querySelector(arguments[0]) !== null", Json::array({entree})) != true)
        cliquer_pointeur(session, "[data-groupe=" + groupe + "]");
    cliquer_pointeur(session, entree);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante[data-carte=" + carte + "] " + corps + "') !== null"));
}

// A line of the Chromium script's output that begins with `prefixe`, once it is there.
std::string ligne(const aides::Processus& node, const std::string& prefixe) {
    const std::string sortie = node.sortie();
    const auto debut = sortie.find(prefixe);
    if (debut == std::string::npos) return {};
    const auto fin = sortie.find('\n', debut);
    if (fin == std::string::npos) return {};
    return sortie.substr(debut + prefixe.size(), fin - debut - prefixe.size());
}

bool proches(const std::vector<int>& a, const std::vector<int>& b, int tolerance) {
    if (a.size() != 3 || b.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace

TEST(VisuelsE2E, CadreTransitionJustChattingEtMascotteDansLesTroisRendus) {
    aides::DossierTemporaire home;
    // The transition's video cut at 15 s instead of 4: on a loaded machine the window's media player
    // takes seconds to start its first video, and most of a 4 s transition went by before the video
    // showed (the overlay is timed from the signal's arrival, not from the video).
    bienvenue_deja_vue(home.chemin(), {{"scenes", document_scenes()}, {"transitions", {{"videoDureeCoupe", 15000}}}});
    media_couleur_unie(home.chemin(), "rouge.png", "0xff0000");
    if (::testing::Test::HasFatalFailure()) return;

    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, "return document.querySelector(\".coque-widget[data-widget-id='w_media'] img\")?.complete === true"))
        << session.journal();
    const Json initiales = coques(session);
    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer()) << (port ? port->dump() : port.error());
    ASSERT_EQ(session.invoquer("ouvrir_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
    const auto fenetre = attendre_fenetre(session, "QIV Diffusion");
    ASSERT_FALSE(fenetre.empty());

    // Points of the canvas read in all three: the frame's top edge, and its top-left corner gem.
    const std::vector<std::pair<int, int>> points = {{940, 203}, {724, 224}};
    Json points_json = Json::array();
    for (const auto& [x, y] : points) points_json.push_back({x, y});
    aides::DossierTemporaire maison_node;
    aides::Processus node({"/usr/bin/node", (sources / "tests/e2e/visuels_chromium.mjs").string(), "http://127.0.0.1:" + std::to_string(port->get<int>()),
                           dossier_artefacts().string(), "diamond-cut", "rubis", points_json.dump()},
                          {"HOME=" + maison_node.chemin().string()});
    ASSERT_TRUE(aides::attendre_que([&] { return node.sortie().find("PRET") != std::string::npos || !node.vivant(); }, 60s)) << node.erreurs();
    ASSERT_TRUE(node.vivant()) << node.sortie() << node.erreurs();

    // 1. The widgets' frame: "Diamond Cut" in "Rubis", thicker, by real clicks in the gallery.
    ouvrir_carte(session, "scene", "galerie-cadres", ".galerie-cadres");
    cliquer_pointeur(session, ".galerie-cadres [data-onglet=widgets]");
    cliquer_pointeur(session, ".galerie-cadres .item[data-cadre=diamond-cut] .miniature");
    session.executer("const e = document.querySelector('.galerie-cadres .epaisseur input'); e.value = 12; e.dispatchEvent(new Event('input', {bubbles: true}))");
    cliquer_pointeur(session, ".galerie-cadres .item[data-cadre=diamond-cut] .pastille[data-variante=rubis]");
    const std::string cadre_media = ".coque-widget[data-widget-id='w_media']";
    ASSERT_TRUE(attendre_script(session, "const c = document.querySelector(\"" + cadre_media + " .cadre-svg\");"
                                         "return c?.dataset.variante === 'rubis' && document.querySelector(\"" + cadre_media +
                                         " .corps\").style.clipPath.match(/^path\\(\"M ?48[ ,]0 /) !== null"))
        << session.executer("return document.querySelector(\"" + cadre_media + "\").outerHTML.slice(0, 3000)").dump();
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.coque-widget .cadre-svg')].map(c => c.dataset.style)"),
              Json::array({"diamond-cut", "diamond-cut", "diamond-cut"}));
    cliquer(session, ".carte-flottante[data-carte=galerie-cadres] .fermer");
    ASSERT_TRUE(aides::attendre_que([&] { return !ligne(node, "CADRE ").empty() || !node.vivant(); }, 60s)) << node.sortie();
    const Json chromium = Json::parse(ligne(node, "CADRE "));
    ASSERT_TRUE(attendre_script(session, "return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))"));
    const auto png_tableau = session.capture_ecran("visuels-cadre-tableau");
    const auto canvas = boite(session, ".canvas-1920");
    const double k = canvas.largeur / 1920.0;
    std::vector<std::vector<int>> couleurs_fenetre;
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const auto png = capturer_fenetre(session, fenetre, "visuels-cadre-fenetre");
            couleurs_fenetre.clear();
            for (const auto& [x, y] : points)
                couleurs_fenetre.push_back(couleur_pixel(png, static_cast<int>(std::lround(x * 2.0 / 3)), static_cast<int>(std::lround(y * 2.0 / 3))));
            return proches(couleurs_fenetre[0], chromium[0].get<std::vector<int>>(), 48);
        },
        20s));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        const auto tableau = couleur_pixel(png_tableau, static_cast<int>(canvas.x + x * k), static_cast<int>(canvas.y + y * k));
        const auto reference = chromium[i].get<std::vector<int>>();
        // The rubis palette: red well above green in every engine, and the engines alike.
        EXPECT_GT(reference[0], reference[1] + 60) << i;
        EXPECT_TRUE(proches(tableau, reference, 48)) << i << " tableau " << ::testing::PrintToString(tableau) << " chromium " << chromium[i].dump();
        EXPECT_TRUE(proches(couleurs_fenetre[i], reference, 48))
            << i << " fenêtre " << ::testing::PrintToString(couleurs_fenetre[i]) << " chromium " << chromium[i].dump();
    }

    // 2. Just Chatting on: the camera and the chat laid out, the media hidden; the saved scenes keep the
    // streamer's layout meanwhile. Off: every widget back where it was.
    ouvrir_carte(session, "overlays", "just-chatting", ".just-chatting");
    cliquer_pointeur(session, ".just-chatting .basculer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 2"));
    EXPECT_EQ(coques(session), Json::parse(R"([["w_camera",180,350,640,360,100],["w_chat",1400,40,480,1000,101]])"));
    session.capture_ecran("visuels-just-chatting");
    cliquer(session, ".carte-flottante[data-carte=just-chatting] .fermer");
    // The mode's own change is saved too (its version), with the camera where the streamer left it.
    ASSERT_TRUE(aides::attendre_que([&] { return fichier_parametres(session)["scenes"].value("version", 0) > 1; }, 10s));
    EXPECT_EQ(fichier_parametres(session)["scenes"]["scenes"][0]["widgets"][0]["x"], 100);
    ouvrir_carte(session, "overlays", "just-chatting", ".just-chatting");
    cliquer_pointeur(session, ".just-chatting .basculer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 3"));
    EXPECT_EQ(coques(session), initiales);
    cliquer(session, ".carte-flottante[data-carte=just-chatting] .fermer");

    // 3. A scene switch by a click on its tab plays the default transition (the logo video and the
    // fondu); a drag meanwhile resends the snapshot with the same transition, which restarts nothing.
    // What lasts only a few seconds is recorded as it happens: in this page by its recorder, in the
    // broadcast window (its clock is its own) by a filmed row, its middle one, where the logo of the video
    // comes.
    session.executer(aides::lire_fichier(sources / "tests/e2e/releve_visuels.js"));
    const int largeur_fenetre = taille_fenetre(session, fenetre).first;
    ASSERT_GT(largeur_fenetre, 0);
    bool repetee = false;
    {
        RangeeFilmee rangee(session, fenetre, largeur_fenetre, 360, 20);
        ASSERT_TRUE(rangee.attendre_image()) << rangee.erreurs();
        const auto avant_transition = rangee.premiere();
        // The tab shows its action buttons under the pointer: the pointer rests on it before the click.
        const std::string onglet_pause = ".scene-switcher .scene-onglet:nth-child(2) .nom";
        session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", session.element(onglet_pause)}, {"x", 0}, {"y", 0}, {"duration", 0}}})));
        cliquer_pointeur(session, onglet_pause);
        ASSERT_TRUE(attendre_script(session, "return window.__vu.transitions.length > 0 && window.__vu.transitions[0].videos > 0", 10s))
            << session.executer("return [window.__vu, document.querySelector('.scene-onglet.actif')?.textContent,"
                                " document.querySelectorAll('.coque-widget').length]").dump();
        {
            const auto [x, y] = std::pair{static_cast<int>(canvas.x + 440 * k), static_cast<int>(canvas.y + 335 * k)};
            glisser(session, x, y, static_cast<int>(200 * k), static_cast<int>(100 * k), 8, 40);
        }
        // Whether the drag came while the transition still ran here: then its changes were pushed with the
        // transition in the snapshot, and the broadcast page received it more than once.
        repetee = session.executer("return window.__vu.transitions[0].fin === null") == true;
        session.capture_ecran("visuels-transition-tableau");
        ASSERT_TRUE(aides::attendre_que([&] { return !ligne(node, "TRANSITION ").empty() || !node.vivant(); }, 20s)) << node.sortie();
        EXPECT_EQ(ligne(node, "TRANSITION "), "15000");
        // The broadcast window plays it too: some image of the row differs from the one before.
        RangeeFilmee::Pixels pendant;
        EXPECT_TRUE(aides::attendre_que(
            [&] {
                return rangee.une_image([&](const RangeeFilmee::Pixels& image) {
                    pendant = image;
                    for (std::size_t i = 0; i < image.size() && i < avant_transition.size(); ++i)
                        if (!proches(image[i], avant_transition[i], 40)) return true;
                    return false;
                });
            },
            30s))
            << ::testing::PrintToString(pendant) << " " << ::testing::PrintToString(avant_transition) << " " << rangee.erreurs();
    }
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.overlay-transition') === null", 60s));
    // The broadcast window's page drew the signal: its console (the program's error output) says so, from the
    // overlay server's address where the dashboard's own page is served by the program's scheme.
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            std::istringstream lignes(session.erreurs());
            for (std::string l; std::getline(lignes, l);)
                if (l.starts_with("http://127.0.0.1:") && l.find("[TransitionOverlay] Signal reçu") != std::string::npos) return true;
            return false;
        },
        10s))
        << session.erreurs();
    EXPECT_EQ(session.executer("return document.querySelectorAll('style[data-transition]').length"), 0);

    // 4. A media widget from the creation card: the mascot brings it in the dashboard and on the
    // broadcast page, with one trigger id; the widget is there once it is set down.
    {
        // In the broadcast window, unscaled page pixels: its body crosses the row y = 545 on its way.
        RangeeFilmee rangee(session, fenetre, largeur_fenetre, 545, 10);
        ASSERT_TRUE(rangee.attendre_image()) << rangee.erreurs();
        ouvrir_carte(session, "scene", "creation-widget", ".types");
        cliquer_pointeur(session, ".types .type:nth-child(2)");
        cliquer_pointeur(session, ".tailles .principal");
        ASSERT_TRUE(attendre_script(session, "return window.__vu.mascotte.phases.includes('depositing')", 10s))
            << session.executer("return window.__vu.mascotte").dump();
        session.capture_ecran("visuels-mascotte-tableau");
        std::vector<int> corps;
        // Its page played the animation: filmed crossing the row, or, where the window painted too late for
        // the short flight on a loaded machine, its console (from the overlay server's address) records it.
        const auto anime_dans_la_fenetre = [&] {
            std::istringstream lignes(session.erreurs());
            for (std::string l; std::getline(lignes, l);)
                if (l.starts_with("http://127.0.0.1:") && l.find("[Vellimo] Animation ") != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(aides::attendre_que(
            [&] {
                return rangee.une_image([&](const RangeeFilmee::Pixels& image) {
                    for (const auto& p : image) {
                        corps = p;
                        if (p[2] > 150 && p[1] > 120 && p[0] < p[2]) return true;
                    }
                    return false;
                }) || anime_dans_la_fenetre();
            },
            30s))
            << ::testing::PrintToString(corps) << " " << rangee.erreurs() << " " << session.erreurs();
    }
    const Json declencheur = session.executer("return window.__vu.mascotte.declencheur");
    ASSERT_TRUE(declencheur.is_string()) << declencheur.dump();
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 2", 10s));
    ASSERT_TRUE(aides::attendre_que([&] { return !ligne(node, "MASCOTTE ").empty() || !node.vivant(); }, 20s)) << node.sortie();
    EXPECT_EQ(ligne(node, "MASCOTTE "), declencheur.get<std::string>());

    const auto statut = node.attendre(60s);
    EXPECT_EQ(statut, 0) << node.sortie() << node.erreurs();
    if (repetee) EXPECT_GE(std::atoi(ligne(node, "RECUS ").c_str()), 2) << node.sortie();
    EXPECT_NE(node.sortie().find("SUCCÈS"), std::string::npos) << node.sortie();

    // 5. The review sheet of every frame and variant at 480x270: Chromium's from the script, then the
    // same page in the program's web view, four frames a capture.
    aides::Processus planche({"/usr/bin/node", (sources / "tests/e2e/planche-cadres.mjs").string(), dossier_artefacts().string()},
                             {"HOME=" + maison_node.chemin().string()});
    ASSERT_EQ(planche.attendre(120s), 0) << planche.sortie() << planche.erreurs();
    const std::string html = aides::lire_fichier(dossier_artefacts() / "planche-cadres.html");
    // Captured from the X window: the driver's own screenshot of this page waits seconds each time.
    ASSERT_EQ(session.invoquer("fermer_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
    const auto principale = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_FALSE(principale.empty());
    session.executer("document.open(); document.write(arguments[0]); document.close(); return true", Json::array({html}));
    const int cellules = session.executer("return document.querySelectorAll('figure').length").get<int>();
    EXPECT_EQ(cellules, 109);
    session.executer("document.head.insertAdjacentHTML('beforeend', '<style>main { padding: 0 } figure { padding: 28px 40px 0 } figcaption { margin-top: 28px }</style>')");
    std::vector<std::string> pages = {"/usr/bin/montage"};
    for (int debut = 0; debut < cellules; debut += 4) {
        session.executer("document.querySelectorAll('figure').forEach((f, i) => f.style.display = i >= arguments[0] && i < arguments[0] + 4 ? '' : 'none');"
                         "return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))",
                         Json::array({debut}));
        pages.push_back(capturer_fenetre(session, principale, "planche-cadres-webkit-" + std::to_string(debut / 4 + 1)).string());
    }
    const std::vector<std::string> pages_seules(pages.begin() + 1, pages.end());
    for (const auto& option : {"-tile", "4x", "-geometry", "+0+0"}) pages.emplace_back(option);
    pages.push_back((dossier_artefacts() / "planche-cadres-webkit.png").string());
    aides::Processus montage(pages);
    ASSERT_EQ(montage.attendre(120s), 0) << montage.erreurs();
    for (const auto& page : pages_seules) fs::remove(page);
}
