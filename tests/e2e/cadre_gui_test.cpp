// The dashboard frame in the real program: first start and the welcome modal, language and theme
// switches (with screenshots of each), a floating card opened from the sidebar, moved, resized, closed
// and reopened by real pointer input, the stop button's native question, and the preferences found
// again after a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

using namespace e2e;

TEST(CadreE2E, PremierDemarrageLangueThemeEtCaptures) {
    e2e::Session session;
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    // First start on an empty settings file: the schema marker is written and the welcome modal opens.
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') !== null")) << session.journal();
    ASSERT_TRUE(aides::attendre_que([&] { return fichier_parametres(session).value("schemaVersion", 0) == 1; }, 20s));
    EXPECT_EQ(fichier_parametres(session).value("bienvenue-version", 0), 2);
    EXPECT_EQ(session.executer("return document.documentElement.dataset.theme"), "sombre");
    // The frame's fixed measures: bars of 48 and 40, a sidebar of 220, a page that never scrolls.
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.topbar, .scene-switcher, .sidebar')]"
                               ".map(e => [e.getBoundingClientRect().top, e.getBoundingClientRect().height, e.getBoundingClientRect().width])"
                               ".map(([t, h, w], i) => i < 2 ? [t, h] : [t, w])"),
              Json::parse("[[0,48],[48,40],[88,220]]"));
    EXPECT_EQ(session.executer("return document.scrollingElement.scrollHeight <= innerHeight"), true);
    session.capture_ecran("cadre-bienvenue-en");
    cliquer(session, ".modale-bienvenue .fermer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') === null"));

    // Every visible frame text follows the language at once.
    const std::string textes =
        "return [...document.querySelectorAll('.entete-groupe span:first-child, .bloc-aide .sous-titre, .reinitialiser,"
        " .pilule-obs, .statut-obs, .scene-switcher .ajouter')].map(e => e.textContent.trim())";
    const Json anglais = session.executer(textes);
    EXPECT_THAT(anglais.dump(), ::testing::AllOf(HasSubstr("\"Connections & OBS\""), HasSubstr("\"+ Scene\""),
                                                 HasSubstr("\"Reset all your data\"")));
    session.capture_ecran("cadre-sombre-en");
    cliquer(session, ".langues [data-langue=fr]");
    ASSERT_TRUE(attendre_script(session, "return document.documentElement.lang === 'fr'"));
    const Json francais = session.executer(textes);
    ASSERT_EQ(francais.size(), anglais.size());
    EXPECT_THAT(francais.dump(), ::testing::AllOf(HasSubstr("\"Connexions & OBS\""), HasSubstr("\"+ Scène\""),
                                                  HasSubstr("\"Réinitialiser toutes vos données\"")));
    for (std::size_t i = 0; i < anglais.size(); ++i) {
        if (anglais[i] != "Streaming & Stats") {  // the same in both tables
            EXPECT_NE(francais[i], anglais[i]) << i;
        }
    }
    session.capture_ecran("cadre-sombre-fr");

    // The light theme: the root element's attribute, its local copy, and the colours it gives.
    const std::string fond = "return getComputedStyle(document.querySelector('.modale-bienvenue') ?? document.body).color";
    const Json couleur_sombre = session.executer(fond);
    cliquer(session, "[data-theme-choix=clair]");
    ASSERT_TRUE(attendre_script(session, "return document.documentElement.dataset.theme === 'clair'"));
    EXPECT_EQ(session.executer("return localStorage.getItem('qiv-theme')"), "clair");
    EXPECT_NE(session.executer(fond), couleur_sombre);
    session.capture_ecran("cadre-clair-fr");
    cliquer(session, ".langues [data-langue=en]");
    ASSERT_TRUE(attendre_script(session, "return document.documentElement.lang === 'en'"));
    session.capture_ecran("cadre-clair-en");
    ASSERT_TRUE(aides::attendre_que([&] { return fichier_parametres(session).value("ui-theme", "") == "clair"; }, 20s));
    EXPECT_EQ(fichier_parametres(session).value("ui-langue", ""), "en");

    // Figures of this machine, for the record (not checked): first paint and the program's memory.
    const Json peinture = session.executer(
        "const p = performance.getEntriesByType('paint').map(e => [e.name, Math.round(e.startTime)]);"
        "const n = performance.getEntriesByType('navigation')[0];"
        "const r = performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)]);"
        "return {peinture: p, dom: n ? Math.round(n.domContentLoadedEventEnd) : null, charge: n ? Math.round(n.loadEventEnd) : null, ressources: r}");
    long rss_ko = 0;
    for (const pid_t pid : session.processus_programme()) rss_ko += std::lround(aides::memoire_residente_mio(pid) * 1024);
    RecordProperty("premiere_peinture", peinture.dump());
    RecordProperty("rss_ko", std::to_string(rss_ko));
    std::printf("[cadre] peinture %s, mémoire résidente des processus du programme %ld Kio\n", peinture.dump().c_str(), rss_ko);
}

TEST(CadreE2E, CarteOuverteDeplaceeRedimensionneeFermeeRouverte) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, "return document.documentElement.lang === 'en'"));
    EXPECT_EQ(session.executer("return document.querySelector('.modale-bienvenue') === null"), true);
    const Json vue = session.executer("return [innerWidth, innerHeight]");
    ASSERT_EQ(vue, Json::array({1280, 720}));

    cliquer(session, "[data-groupe=scene]");
    cliquer(session, ".entree[data-carte=galerie-cadres]");
    const std::string carte = ".carte-flottante[data-carte=galerie-cadres]";
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante .galerie-cadres') !== null"));
    // Centred under the two bars (88 px), 90 % of the height at most.
    auto b = boite(session, carte);
    EXPECT_EQ(std::tuple(b.x, b.y, b.largeur, b.hauteur), std::tuple(230.0, 88.0 + 32.0, 820.0, 569.0));
    EXPECT_EQ(session.executer("return document.querySelector('.entree[data-carte=galerie-cadres]').classList.contains('active')"), true);
    session.capture_ecran("cadre-carte-ouverte");

    // Resized by its corner, not below 240 by 160, then moved by its header (away from its buttons).
    const auto poignee = boite(session, carte + " .poignee");
    glisser(session, static_cast<int>(poignee.x + 8), static_cast<int>(poignee.y + 8), -700, -500);
    ASSERT_TRUE(aides::attendre_que([&] { return boite(session, carte).largeur == 240.0; }, 10s));
    b = boite(session, carte);
    EXPECT_EQ(std::tuple(b.x, b.y, b.largeur, b.hauteur), std::tuple(230.0, 120.0, 240.0, 160.0));
    glisser(session, 250, 140, 150, 60);
    ASSERT_TRUE(aides::attendre_que([&] { return boite(session, carte).x == 380.0; }, 10s));
    b = boite(session, carte);
    EXPECT_EQ(std::tuple(b.x, b.y, b.largeur, b.hauteur), std::tuple(380.0, 180.0, 240.0, 160.0));

    cliquer(session, carte + " .fermer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') === null"));
    cliquer(session, ".entree[data-carte=galerie-cadres]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') !== null"));
    b = boite(session, carte);
    EXPECT_EQ(std::tuple(b.x, b.y, b.largeur, b.hauteur), std::tuple(230.0, 120.0, 820.0, 569.0));

    // The top bar stays above the card layer; a click on the dimmed area closes every card.
    cliquer(session, ".topbar [aria-label='Schedule']");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.carte-flottante').length === 2"));
    glisser(session, 1260, 700, 0, 0);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') === null"));
}

TEST(CadreE2E, ArretDemandeParUnDialogueNatif) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(fenetres_titrees(session, "Confirmation").empty());
    cliquer(session, ".controle-stop");
    std::string dialogue;
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            dialogue = fenetres_titrees(session, "Confirmation");
            return !dialogue.empty();
        },
        20s))
        << session.journal();
    dialogue = dialogue.substr(0, dialogue.find('\n'));
    capturer_ecran_entier(session, "cadre-arret-question");
    touche_fenetre(session, dialogue, "Escape");
    ASSERT_TRUE(aides::attendre_que([&] { return fenetres_titrees(session, "Confirmation").empty(); }, 20s));
    // Declined: nothing was asked of the core and the program runs on.
    EXPECT_EQ(session.executer("return document.querySelector('.controle-stop').classList.contains('active')"), false);
    EXPECT_THAT(session.journal(), ::testing::Not(HasSubstr("Fermeture demandée")));
    EXPECT_EQ(session.executer("return 1 + 1"), 2);
}

TEST(CadreE2E, PreferencesRetrouveesApresRedemarrage) {
    aides::DossierTemporaire home;
    e2e::Session session({.home = home.chemin()});
    {
        ASSERT_TRUE(attendre_script(session, tableau_pret));
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') !== null"));
        // Leaving the welcome modal with "do not show again" ticked.
        cliquer(session, ".modale-bienvenue footer input[type=checkbox]");
        cliquer(session, ".modale-bienvenue .fermer");
        cliquer(session, ".langues [data-langue=fr]");
        cliquer(session, "[data-theme-choix=clair]");
        cliquer(session, ".bouton-taille");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.menu-taille') !== null"));
        cliquer(session, ".menu-taille button:last-child");
        cliquer(session, ".horloge .date");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-horloge') !== null"));
        cliquer(session, ".choix-format-date button:nth-of-type(4)");
        cliquer(session, "[data-groupe=scene]");
        cliquer(session, ".entree[data-carte=wallpaper]");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') !== null"));
        cliquer(session, ".carte-flottante [aria-pressed]");  // scanlines off
        ASSERT_TRUE(aides::attendre_que(
            [&] {
                const Json f = fichier_parametres(session);
                return f.value("ui-scanlines-actives", true) == false && f.value("ui-format-date", "") == "millisecondes" &&
                       f.value("ui-taille-police", "") == "large" && f.value("onboarding-vu", false) == true;
            },
            20s))
            << fichier_parametres(session).dump();
    }
    e2e::redemarrer_meme_home(session);
    ASSERT_TRUE(attendre_script(
        session,
        "const s = getComputedStyle(document.documentElement);"
        "return document.documentElement.lang === 'fr' && document.documentElement.dataset.theme === 'clair'"
        " && s.getPropertyValue('--dashboard-ui-font-size').trim() === '14px'"
        " && s.getPropertyValue('--scanlines-actives').trim() === '0'"
        " && document.querySelector('.bouton-taille').textContent.trim() === 'A++ ▾'"))
        << session.executer("return document.documentElement.outerHTML.slice(0, 300)").dump();
    // Three fraction digits on the clock, and no welcome modal.
    EXPECT_THAT(session.executer("return document.querySelector('.horloge .heure').textContent").get<std::string>(),
                ::testing::MatchesRegex(R"(.*[0-9][.,][0-9]{3}.*)"));
    EXPECT_EQ(session.executer("return document.querySelector('.modale-bienvenue') === null"), true);
    EXPECT_EQ(session.executer("return localStorage.getItem('qiv-theme')"), "clair");
}

