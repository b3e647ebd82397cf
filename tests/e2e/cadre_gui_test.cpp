// The dashboard frame in the real program: first start and the welcome modal, language and theme
// switches (with screenshots of each), a floating card opened from the sidebar, moved, resized, closed
// and reopened by real pointer input, the stop button's native question, and the preferences found
// again after a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

bool attendre_script(e2e::Session& session, const std::string& script, std::chrono::seconds delai = 60s) {
    return aides::attendre_que([&] { return session.executer(script) == true; }, delai);
}

void cliquer(e2e::Session& session, std::string_view selecteur) {
    const Json r = session.executer(
        "const e = document.querySelector(arguments[0]); if (!e) return false; e.click(); return true;",
        Json::array({selecteur}));
    ASSERT_EQ(r, true) << selecteur;
}

struct Boite {
    double x, y, largeur, hauteur;
};

Boite boite(e2e::Session& session, std::string_view selecteur) {
    const Json r = session.executer(
        "const e = document.querySelector(arguments[0]); if (!e) return null;"
        "const b = e.getBoundingClientRect(); return [b.left, b.top, b.width, b.height];",
        Json::array({selecteur}));
    if (!r.is_array()) return {-1, -1, -1, -1};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// Press at (x, y) of the view, move by (dx, dy) in a few steps, release: real pointer input.
void glisser(e2e::Session& session, int x, int y, int dx, int dy) {
    Json etapes = Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}, {"duration", 0}},
                               Json{{"type", "pointerDown"}, {"button", 0}}});
    for (int i = 1; i <= 4; ++i) {
        etapes.push_back({{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x + dx * i / 4}, {"y", y + dy * i / 4},
                          {"duration", 30}});
    }
    etapes.push_back({{"type", "pointerUp"}, {"button", 0}});
    session.actions(Json::array(
        {Json{{"type", "pointer"}, {"id", "souris"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", etapes}}}));
}

std::string lire_environ(pid_t pid, std::string_view nom) {
    std::string environnement;
    try {
        environnement = aides::lire_fichier("/proc/" + std::to_string(pid) + "/environ");
    } catch (...) {
        return {};
    }
    const std::string cle = std::string(nom) + "=";
    for (std::size_t debut = 0; debut < environnement.size();) {
        const auto fin = environnement.find('\0', debut);
        const auto entree = environnement.substr(debut, fin - debut);
        if (entree.starts_with(cle)) return entree.substr(cle.size());
        if (fin == std::string::npos) break;
        debut = fin + 1;
    }
    return {};
}

// The display of the program's window ("DISPLAY=…", "XAUTHORITY=…"), for X tools run beside it.
std::vector<std::string> affichage_programme(const e2e::Session& session) {
    for (const pid_t pid : session.processus_programme()) {
        const auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename().string();
        if (exe.starts_with("qiv-deck-2026")) {
            return {"DISPLAY=" + lire_environ(pid, "DISPLAY"), "XAUTHORITY=" + lire_environ(pid, "XAUTHORITY")};
        }
    }
    return {};
}

// Windows of the program's display whose title is exactly `titre`, through xdotool.
std::string fenetres_titrees(const e2e::Session& session, std::string_view titre) {
    aides::Processus xdotool({"/usr/bin/xdotool", "search", "--name", "^" + std::string(titre) + "$"}, affichage_programme(session));
    return xdotool.attendre(10s) ? xdotool.sortie() : std::string();
}

// The whole virtual screen (the web view's own screenshots do not show native dialogs).
void capturer_ecran_entier(const e2e::Session& session, std::string_view nom) {
    const char* artefacts = std::getenv("QIV_ARTEFACTS");
    const fs::path dossier = artefacts && *artefacts ? fs::path(artefacts) : fs::path(QIV_DOSSIER_BUILD) / "test-artefacts";
    fs::create_directories(dossier);
    aides::Processus import({"/usr/bin/import", "-window", "root", (dossier / (std::string(nom) + ".png")).string()},
                            affichage_programme(session));
    import.attendre(20s);
}

// Focuses the window, then types into it as a keyboard would.
void touche_fenetre(const e2e::Session& session, const std::string& fenetre, std::string_view touche) {
    aides::Processus xdotool({"/usr/bin/xdotool", "windowfocus", fenetre, "key", std::string(touche)}, affichage_programme(session));
    xdotool.attendre(10s);
}

// A settings file in which the welcome modal was already seen: the dashboard starts without it.
void bienvenue_deja_vue(const fs::path& home) {
    const auto dossier = home / "data" / "com.kestrune.qiv.dashboard";
    fs::create_directories(dossier);
    aides::ecrire_fichier(dossier / "qiv-config.dat", R"({"bienvenue-version":2,"onboarding-vu":true})");
}

Json fichier_parametres(const e2e::Session& session) {
    try {
        return lire_json(aides::lire_fichier(session.dossier_donnees() / "qiv-config.dat"));
    } catch (...) {
        return nullptr;
    }
}

constexpr const char* tableau_pret = "return document.querySelector('.app .sidebar') !== null";

}  // namespace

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
    for (const pid_t pid : session.processus_programme()) {
        std::string statut;
        try {
            statut = aides::lire_fichier("/proc/" + std::to_string(pid) + "/status");
        } catch (...) {
            continue;
        }
        if (const auto p = statut.find("VmRSS:"); p != std::string::npos) rss_ko += std::stol(statut.substr(p + 6));
    }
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
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante .corps-vide') !== null"));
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
    {
        e2e::Session session({.home = home.chemin()});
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
        session.fermer_session();
        ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
    }
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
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

