// The input viewer in the real program, on a French keyboard (the display's layout set to "fr"), with
// real keys and a pad: the capture started from a widget's options panel, the held key printed "A"
// lights exactly that key on the AZERTY drawing and "Q" on the QWERTY one, the keypad's Enter flashes,
// and a pad pushed down moves the stick's dot down, in the dashboard and on the broadcast page in
// headless Chromium. The pad is SDL's virtual one, plugged into the program by a preloaded library.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;

Json scene_input_viewer() {
    const auto widget = [](const char* id, int x, int y, int largeur, int hauteur, Json contenu) {
        contenu.update({{"couleurPresse", "#8b5cf6"}, {"couleurFond", "transparent"}, {"transparent", false}, {"obsMode", false},
                        {"mediaArrierePlan", nullptr}});
        return Json{{"id", id}, {"type", "input_viewer"}, {"titre", id}, {"x", x}, {"y", y}, {"largeur", largeur}, {"hauteur", hauteur},
                    {"zIndex", 1}, {"verrouille", false}, {"visible", true}, {"trouObs", false}, {"modeFlottant", false},
                    {"contenu", contenu}};
    };
    const Json widgets = Json::array({
        widget("w_azerty", 0, 0, 960, 420, {{"modeAffichage", "clavier"}, {"layoutClavier", "azerty"}}),
        widget("w_qwerty", 960, 0, 960, 420, {{"modeAffichage", "clavier"}, {"layoutClavier", "qwerty"}}),
        widget("w_pave", 80, 520, 420, 520, {{"modeAffichage", "numpad"}}),
        widget("w_manette", 700, 480, 1000, 560, {{"modeAffichage", "manette"}, {"modeleManette", "auto"}}),
    });
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_entrees"}, {"version", 1},
            {"scenes", Json::array({{{"id", "s_entrees"}, {"nom", "Entrées"}, {"fond", nullptr}, {"privee", false}, {"widgets", widgets}}})}};
}

// The texts of the lit elements of each keyboard widget, in the dashboard.
constexpr const char* allumees =
    "const lit = (id) => [...document.querySelectorAll(`.coque-widget[data-widget-id=\"${id}\"] .presse`)].map((e) => e.textContent.trim());"
    "return JSON.stringify([lit('w_azerty'), lit('w_qwerty')]);";

// One line to the virtual pad; false while its reader is not there yet.
bool piloter_manette(const fs::path& fifo, const std::string& ligne) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ecrit = ::write(fd, ligne.data(), ligne.size()) == static_cast<ssize_t>(ligne.size());
    ::close(fd);
    return ecrit;
}

}  // namespace

TEST(InputViewerE2E, ToucheFlashEtManetteSurLeTableauEtLaDiffusion) {
    aides::DossierTemporaire home;
    // The keypad soundboard off: on, it holds the capture from the start.
    bienvenue_deja_vue(home.chemin(), {{"scenes", scene_input_viewer()}, {"pad-numerique-config", {{"actif", false}}}});
    const auto fifo = home.chemin() / "manette";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Session session({.home = home.chemin(),
                     .environnement = {std::string("LD_PRELOAD=") + QIV_MANETTE_VIRTUELLE, "QIV_MANETTE_VIRTUELLE=" + fifo.string()}});
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget .inputviewer-conteneur').length === 4"));
    ASSERT_TRUE(outil_affichage(session, {"setxkbmap", "fr"}));

    // Capture off: each widget tells how to start it. Started from the keypad widget's options.
    EXPECT_EQ(session.executer("return document.querySelectorAll('.inputviewer-avertissement').length"), 4);
    cliquer_pointeur(session, ".coque-widget[data-widget-id='w_pave']");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-options .capture') !== null", 20s));
    cliquer(session, ".panneau-options .capture");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.inputviewer-avertissement').length === 0", 20s));

    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer());
    fs::create_directories(dossier_artefacts());
    aides::DossierTemporaire maison_node;
    aides::Processus chromium({"/usr/bin/node", (sources / "tests/e2e/input_viewer_diffusion.mjs").string(),
                               "http://127.0.0.1:" + std::to_string(port->get<int>())},
                              {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + dossier_artefacts().string()});
    const auto chromium_dit = [&](std::string_view ligne) {
        return aides::attendre_que([&] { return chromium.sortie().find(ligne) != std::string::npos || !chromium.vivant(); }, 60s) &&
               chromium.sortie().find(ligne) != std::string::npos;
    };
    ASSERT_TRUE(chromium_dit("prêt")) << chromium.sortie() << chromium.erreurs();
    session.executer(
        "window.__flashs = 0;"
        "const cible = document.querySelector(`.coque-widget[data-widget-id='w_pave'] [data-flash='NumpadEnter']`);"
        "new MutationObserver(() => { if (cible.classList.contains('presse')) window.__flashs += 1; })"
        "  .observe(cible, {attributes: true, attributeFilter: ['class']});");

    // The key printed A held down: the physical key "KeyQ".
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "keydown", "a"}));
    EXPECT_TRUE(aides::attendre_que([&] { return session.executer(allumees) == R"([["A"],["Q"]])"; }, 10s)) << session.executer(allumees);
    session.capture_ecran("input-viewer-tableau-touche");
    EXPECT_TRUE(chromium_dit("ok - touche")) << chromium.sortie();
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "keyup", "a"}));
    EXPECT_TRUE(aides::attendre_que([&] { return session.executer(allumees) == "[[],[]]"; }, 10s)) << session.executer(allumees);
    EXPECT_TRUE(chromium_dit("ok - relâchée")) << chromium.sortie();

    // The keypad's Enter, its own key: a flash of 80 ms, caught by both pages. Presses closer than 400 ms
    // make one flash, so each try waits that long.
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            outil_affichage(session, {"xdotool", "keydown", "KP_Enter", "sleep", "0.1", "keyup", "KP_Enter", "sleep", "0.4"});
            return session.executer("return window.__flashs > 0") == true && chromium.sortie().find("ok - flash") != std::string::npos;
        },
        30s))
        << chromium.sortie();
    EXPECT_EQ(session.executer(allumees), "[[],[]]");

    // The pad's left stick pushed fully down: SDL reports y = +1, and the dot goes down.
    const std::string point = "document.querySelector(`.coque-widget[data-widget-id='w_manette'] [data-stick='gauche'] .point`)";
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            piloter_manette(fifo, "axe 1 32767\n");
            return session.executer("return " + point + "?.style.transform") == "translate(-50%, -10%)";
        },
        30s))
        << session.executer("return document.querySelector(`.coque-widget[data-widget-id='w_manette']`)?.textContent");
    EXPECT_NE(session.executer("return document.querySelector(`.coque-widget[data-widget-id='w_manette'] .statut`).textContent").get<std::string>().find(
                  "Manette virtuelle QIV"),
              std::string::npos);
    session.capture_ecran("input-viewer-tableau-manette");
    EXPECT_TRUE(chromium_dit("ok - manette")) << chromium.sortie();
    EXPECT_EQ(chromium.attendre(30s), 0) << chromium.sortie() << chromium.erreurs();

    // What was typed is nowhere in the log.
    EXPECT_EQ(session.journal().find("KeyQ"), std::string::npos);
}
