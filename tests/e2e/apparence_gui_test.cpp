// How the dashboard looks in the real window (WebKitGTK), as a streamer meets it: every floating card,
// the modals, the widget options panel and the frame read at WCAG AA contrast in both themes and both
// card display modes, measured by axe-core injected into the page; and the layout at 1280x720 and
// 1920x1080: no two controls over each other, no label cut, the logo beside the sidebar's buttons, and
// controls that stay where they are while the pointer travels to them. Every card is captured, in
// both themes and both modes, for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "e2e/demarrage_partage.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;

Json widget(const std::string& id, const std::string& type, const std::string& titre, int x, int y, int largeur, int hauteur, int z,
            Json contenu = nullptr, bool trou = false) {
    return {{"id", id}, {"type", type}, {"titre", titre}, {"x", x}, {"y", y}, {"largeur", largeur}, {"hauteur", hauteur}, {"zIndex", z},
            {"verrouille", false}, {"reduit", false}, {"visible", true}, {"trouObs", trou}, {"modeFlottant", false}, {"contenu", contenu}};
}

// One widget of every type, laid out as a streamer would: the game area (an OBS hole), the chat, a
// camera over the game's corner, and a row of smaller widgets under them.
Json document_scenes() {
    const Json image = {{"kind", "image"}, {"cheminAbsolu", "clair.png"}, {"nomFichier", "clair.png"}};
    Json widgets = Json::array({
        widget("w_jeu", "vide", "Zone de jeu", 24, 120, 1280, 720, 1, nullptr, true),
        widget("w_chat", "chat", "Chat", 1344, 120, 480, 720, 2, {{"mediaArrierePlan", nullptr}}),
        widget("w_camera", "camera", "Caméra", 1104, 696, 240, 135, 3, {{"deviceId", nullptr}, {"deviceLabel", nullptr}, {"miroir", true}}),
        widget("w_media", "media", "clair.png", 24, 860, 300, 180, 4, image),
        widget("w_vide", "vide", "Widget", 344, 860, 300, 180, 5),
        widget("w_input", "input_viewer", "Input Viewer", 664, 860, 320, 180, 6, {{"modeAffichage", "clavier"}}),
        widget("w_speedrun", "speedrun", "Splitter", 1004, 860, 200, 200, 7, {{"totalSplits", 0}}),
    });
    Json direct = {{"id", "s_direct"}, {"nom", "Direct"}, {"fond", nullptr}, {"privee", false}, {"miseEnAvant", true}, {"widgets", widgets}};
    Json pause = {{"id", "s_pause"}, {"nom", "Pause"}, {"fond", nullptr}, {"privee", false}, {"miseEnAvant", false}, {"widgets", Json::array()}};
    Json fin = {{"id", "s_fin"}, {"nom", "Fin du live"}, {"fond", nullptr}, {"privee", true}, {"miseEnAvant", false}, {"widgets", Json::array()}};
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_direct"}, {"version", 1}, {"scenes", Json::array({direct, pause, fin})}};
}

// The card "connexions" has no entry of its own: a shortcut opens it, as the Twitch store does when a
// session expires.
const Json raccourci_connexions = {
    {"assignations", {{"carte:connexions", {{"code", "KeyK"}, {"ctrl", true}, {"shift", true}, {"alt", false}, {"meta", false}}}}},
    {"actif", true}};

Json parametres(const std::string& theme, const aides::ServeurObsFactice& obs) {
    return {{"scenes", document_scenes()}, {"ui-theme", theme}, {"ui-langue", "en"}, {"raccourcis-clavier", raccourci_connexions},
            {"obs_url", obs.url()}};
}

bool present(Session& session, const std::string& selecteur) {
    return session.executer("return document.querySelector(arguments[0]) !== null", Json::array({selecteur})) == true;
}

// Two painted frames: what a change asked for is on screen.
void peint(Session& session) {
    session.executer("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))");
}

// axe-core, from the page's own dependencies, loaded into the page once, with the two steps of a
// measure (below). Its contrast rule is told to leave pseudo-elements aside: the only ones with a ground
// are the cards' scanlines (black lines over text and ground alike, at most 12 % dark on one row in
// three) and their header's fade (at most a tenth of the accent under the title), which it cannot
// reckon with and would otherwise report as undecidable for every text of every card.
//
// A measure judges every text inside an element through every scroll position of its scrolling boxes,
// by three quarters of a box, so that each text (up to a quarter of the box high) is wholly in view at
// one of them, where it is judged. It answers the
// violations and the texts axe could not decide. Texts made only of symbols ("✕", "◐", "°") are no
// text to read and are left aside, like axe's own rule does for them, and so are the texts drawn inside
// pictures (a frame's ornament). A list's arrow is a picture at its right edge, not behind its text:
// axe, which gives up on any picture in an element's ground, is shown the lists without it. The same
// holds for the gradients the frame is painted with (the bars, the page's backdrop): axe is shown each
// gradient as its lightest colour, then as its darkest, and a text must pass on both.
void charger_axe(Session& session) {
    const std::string axe = aides::lire_fichier(sources / "interface/node_modules/axe-core/axe.min.js");
    session.executer(
        "const s = document.createElement('script'); s.textContent = arguments[0]; document.head.append(s);"
        "axe.configure({checks: [{id: 'color-contrast', options: {...axe._audit.checks['color-contrast'].options, ignorePseudo: true}}]});"
        "return typeof axe.run",
        Json::array({axe}));
    session.executer(R"JS(
        const defilants = (racine) => [racine, ...racine.querySelectorAll('*')].filter((e) =>
          /(auto|scroll)/.test(getComputedStyle(e).overflowY) && e.scrollHeight > e.clientHeight + 1);
        const enVue = (e) => {
          const b = e.getBoundingClientRect();
          for (let p = e.parentElement; p && p !== document.body; p = p.parentElement) {
            if (getComputedStyle(p).overflowY === 'visible') continue;
            const c = p.getBoundingClientRect();
            if (b.top < c.top - 1 || b.bottom > c.bottom + 1) return false;
          }
          return true;
        };
        // The scroll positions to judge: [box, top] pairs, the first one as things are.
        window.__positionsContraste = (selecteur) => {
          const racine = document.querySelector(selecteur);
          if (!racine) return null;
          const positions = [[-1, 0]];
          defilants(racine).forEach((d, i) => {
            for (let y = d.clientHeight * 0.75; y < d.scrollHeight; y += d.clientHeight * 0.75) positions.push([i, y]);
            positions.push([i, 0]);
          });
          return positions;
        };
        // A colour of a computed style ("rgb(…)", "rgba(…)", "color(srgb r g b / a)") as [r, g, b, a].
        const couleurs = (texte) => [...texte.matchAll(/rgba?\(([^)]*)\)|color\(srgb ([^)]*)\)/g)].map((m) => {
          if (m[1] !== undefined) {
            const v = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
            return [v[0], v[1], v[2], v[3] ?? 1];
          }
          const v = m[2].split(/[ /]+/).filter(Boolean).map(Number);
          return [v[0] * 255, v[1] * 255, v[2] * 255, v[3] ?? 1];
        });
        const luminance = ([r, g, b]) => [r, g, b].map((c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4)
          .reduce((s, c, i) => s + c * [0.2126, 0.7152, 0.0722][i], 0);
        const sur = ([r, g, b, a], [R, G, B, A]) => {
          const o = a + A * (1 - a);
          return o === 0 ? [0, 0, 0, 0] : [(r * a + R * A * (1 - a)) / o, (g * a + G * A * (1 - a)) / o, (b * a + B * A * (1 - a)) / o, o];
        };
        // The gradients behind and inside `racine`, each replaced by its lightest or darkest colour laid on
        // the element's own ground; answers the function that puts them back.
        const aplatir = (racine, extreme) => {
          const touches = [];
          const elements = [...racine.querySelectorAll('*'), racine];
          for (let p = racine.parentElement; p; p = p.parentElement) elements.push(p);
          for (const e of elements) {
            const style = getComputedStyle(e);
            if (!style.backgroundImage.includes('gradient') || e.tagName === 'SELECT') continue;
            const fond = couleurs(style.backgroundColor)[0] ?? [0, 0, 0, 0];
            const teintes = couleurs(style.backgroundImage).map((c) => sur(c, fond));
            teintes.sort((a, b) => luminance(a) - luminance(b));
            const [r, g, b, a] = extreme === 'claire' ? teintes[teintes.length - 1] : teintes[0];
            touches.push([e, e.style.getPropertyValue('background-image'), e.style.getPropertyValue('background-color')]);
            e.style.setProperty('background-image', 'none', 'important');
            e.style.setProperty('background-color', `rgba(${r}, ${g}, ${b}, ${a})`, 'important');
          }
          const remettre = () => {
            for (const [e, image, couleur] of touches) {
              e.style.removeProperty('background-image');
              e.style.removeProperty('background-color');
              if (image) e.style.setProperty('background-image', image);
              if (couleur) e.style.setProperty('background-color', couleur);
            }
          };
          remettre.aplati = touches.length > 0;
          return remettre;
        };
        // At a scroll position only the scrolled box is judged again: what lies outside it has not moved.
        window.__mesureContraste = async (selecteur, boite, haut) => {
          let racine = document.querySelector(selecteur);
          if (boite >= 0) {
            racine = defilants(racine)[boite];
            racine.scrollTop = haut;
          }
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          const sansFleche = document.createElement('style');
          sansFleche.textContent = 'select { background-image: none !important; }';
          document.head.append(sansFleche);
          const resultat = {violations: [], indecis: []};
          for (const extreme of ['claire', 'sombre']) {
            const remettre = aplatir(racine, extreme);
            // Without a gradient the second pass would judge the same grounds again.
            if (extreme === 'sombre' && !remettre.aplati) break;
            const contexte = {include: [racine], exclude: [...racine.querySelectorAll('svg')]};
            const r = await axe.run(contexte, {runOnly: ['color-contrast'], resultTypes: ['violations', 'incomplete'], elementRef: true});
            remettre();
            for (const [cle, liste] of [['violations', r.violations], ['indecis', r.incomplete]])
              for (const regle of liste)
                for (const n of regle.nodes) {
                  const d = n.any[0]?.data ?? n.none[0]?.data ?? {};
                  if (cle === 'indecis' && ['nonBmp', 'shortTextContent'].includes(d.messageKey)) continue;
                  if (n.element && !enVue(n.element)) continue;
                  resultat[cle].push(`${n.target.join(' ')}: ${d.fgColor} on ${d.bgColor} = ${d.contrastRatio} ` +
                    `(${d.expectedContrastRatio ?? ''} ${d.messageKey ?? d.message ?? ''}) ${n.html.slice(0, 90)}`);
                }
          }
          sansFleche.remove();
          return resultat;
        };
        return true;)JS");
}

struct Contrastes {
    std::vector<std::string> violations, indecis;
};
Contrastes contrastes(Session& session, const std::string& selecteur) {
    const Json positions = session.executer("return window.__positionsContraste(arguments[0])", Json::array({selecteur}));
    if (!positions.is_array()) return {{"rien à mesurer : " + selecteur + " " + positions.dump()}, {}};
    Contrastes c;
    std::set<std::string> vus;
    for (const auto& p : positions) {
        const Json r = session.executer("return window.__mesureContraste(arguments[0], arguments[1], arguments[2])",
                                        Json::array({selecteur, p[0], p[1]}));
        if (!r.is_object() || !r.contains("violations")) {
            c.violations.push_back("mesure impossible : " + r.dump());
            continue;
        }
        for (const auto& [cle, liste] : {std::pair{"violations", &c.violations}, {"indecis", &c.indecis}})
            for (const auto& t : r[cle])
                if (vus.insert(t.get<std::string>()).second) liste->push_back(t.get<std::string>());
    }
    return c;
}

void sans_defaut_de_contraste(Session& session, const std::string& selecteur, const std::string& quoi) {
    const auto c = contrastes(session, selecteur);
    EXPECT_THAT(c.violations, ::testing::IsEmpty()) << quoi;
    EXPECT_THAT(c.indecis, ::testing::IsEmpty()) << quoi;
}

// Each close button is found and clicked by one script: a notification that leaves by itself between a look
// and a click is no failure (on a loaded machine one did, at the start of a case).
void fermer_cartes(Session& session) {
    EXPECT_TRUE(attendre_script(session, "for (const b of document.querySelectorAll('.carte-flottante .fermer, .notification .fermer')) b.click();"
                                         "return document.querySelector('.carte-flottante .fermer, .notification .fermer') === null"));
}

// Selects a widget by a real click on it; its options fill the sidebar's panel.
void selectionner(Session& session, const std::string& id) {
    cliquer_pointeur(session, ".coque-widget[data-widget-id=" + id + "]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.coque-widget.selectionne')?.dataset.widgetId === '" + id +
                                             "' && document.querySelector('.panneau-options input.titre') !== null"))
        << id << " "
        << session.executer("const b = document.querySelector('.coque-widget[data-widget-id=' + arguments[0] + ']').getBoundingClientRect();"
                            "const e = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);"
                            "return [b.left, b.top, b.width, b.height, e?.outerHTML.slice(0, 200), document.querySelector('.coque-widget.selectionne')?.dataset.widgetId ?? null]",
                            Json::array({id}))
               .dump();
}

void deselectionner(Session& session) {
    session.actions(Json::array({Json{{"type", "key"}, {"id", "clavier"},
                                      {"actions", Json::array({Json{{"type", "keyDown"}, {"value", "\uE00C"}},
                                                               Json{{"type", "keyUp"}, {"value", "\uE00C"}}})}}}));
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.coque-widget.selectionne') === null"));
}

// Opens a card the way a streamer reaches it: its sidebar entry, the help block, the options panel of
// a selected widget (or of the background), or its keyboard shortcut.
struct Ouverture {
    std::string carte;
    std::string par;     // "sidebar", "aide", "options", "fond", "application", "raccourci"
    std::string detail;  // the sidebar group, or the widget to select
};

const std::vector<Ouverture> ouvertures = {
    {"connexions", "raccourci", ""},
    {"connexions-twitch", "sidebar", "connexions"},
    {"connexions-obs", "sidebar", "connexions"},
    {"scenes-obs", "sidebar", "connexions"},
    {"sources-obs", "sidebar", "connexions"},
    {"enregistrement", "sidebar", "connexions"},
    {"profils", "sidebar", "connexions"},
    {"creation-widget", "sidebar", "scene"},
    {"gestion-widgets", "sidebar", "scene"},
    {"galerie-cadres", "sidebar", "scene"},
    {"wallpaper", "sidebar", "scene"},
    {"transitions", "sidebar", "scene"},
    {"ecran-attente", "sidebar", "overlays"},
    {"lecteur-musique", "sidebar", "overlays"},
    {"pad-numerique", "sidebar", "overlays"},
    {"just-chatting", "sidebar", "overlays"},
    {"reseau-social", "sidebar", "communaute"},
    {"communaute", "sidebar", "communaute"},
    {"interactions-viewer", "sidebar", "communaute"},
    {"objectifs", "sidebar", "communaute"},
    {"planning", "sidebar", "communaute"},
    {"presentation", "sidebar", "communaute"},
    {"streaming", "sidebar", "streaming"},
    {"stats-stream", "sidebar", "streaming"},
    {"raccourcis-clavier", "sidebar", "outils"},
    {"diagnostic", "sidebar", "outils"},
    {"guide", "aide", ""},
    {"lancement-applications", "application", "w_vide"},
    {"widget-transformations", "options", "w_media"},
    {"widget-filtres", "options", "w_media"},
    {"widget-bordure", "options", "w_media"},
    {"widget-ombre", "options", "w_media"},
    {"widget-fusion", "options", "w_media"},
    {"chat-style", "options", "w_chat"},
    {"fond-transformations", "fond", ""},
    {"fond-filtres", "fond", ""},
};

void appuyer_raccourci(Session& session, const std::string& fenetre) {
    // Held 100 ms, as a hand would: the keyboard engine reads the keys' state, not each event.
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "windowfocus", "--sync", fenetre, "keydown", "ctrl+shift+k", "sleep", "0.1", "keyup",
                                          "ctrl+shift+k"}));
}

void ouvrir(Session& session, const Ouverture& o, const std::string& fenetre) {
    fermer_cartes(session);
    if (o.par == "sidebar") {
        const std::string entree = ".sidebar .entree[data-carte=" + o.carte + "]";
        if (!present(session, entree)) cliquer_pointeur(session, "[data-groupe=" + o.detail + "]");
        cliquer_pointeur(session, entree);
    } else if (o.par == "aide") {
        cliquer_pointeur(session, ".bloc-aide .entree[data-carte=" + o.carte + "]");
    } else if (o.par == "options" || o.par == "application") {
        selectionner(session, o.detail);
        cliquer_pointeur(session, o.par == "options" ? ".panneau-options [data-carte=" + o.carte + "]" : ".panneau-options .importer-media + button");
    } else if (o.par == "fond") {
        if (present(session, ".coque-widget.selectionne")) deselectionner(session);
        if (!present(session, ".panneau-options [data-carte=" + o.carte + "]")) cliquer_pointeur(session, ".panneau-options .entete");
        cliquer_pointeur(session, ".panneau-options [data-carte=" + o.carte + "]");
    } else {
        appuyer_raccourci(session, fenetre);
    }
    const std::string carte = ".carte-flottante[data-carte=" + o.carte + "]";
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('" + carte + " .corps > :not(.etat)') !== null", 30s)) << o.carte;
    // Pictures and lists that load after the body: given their time to settle.
    ASSERT_TRUE(attendre_script(session, "return [...document.querySelectorAll('" + carte + " img')].every(i => i.complete)"));
    peint(session);
}

// OBS (a loopback fake with two scenes) at the saved address: the page connects by itself at start, and
// the OBS entries of the sidebar and the OBS cards show what a connected streamer sees.
void attendre_obs(Session& session) {
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 30s)) << session.journal();
}

// The settings file of a streamer in `theme`, the picture its media widget shows, and `autres` keys.
void semer(const fs::path& home, const std::string& theme, const aides::ServeurObsFactice& obs, const Json& autres = Json::object()) {
    Json seme = parametres(theme, obs);
    seme.update(autres);
    bienvenue_deja_vue(home, seme);
    media_couleur_unie(home, "clair.png", "0xf4f4f4");
}

// The dashboard drawn in its theme and connected to OBS, axe loaded, no card open: answers its window.
std::string pret(Session& session, const std::string& theme) {
    EXPECT_TRUE(attendre_script(session, tableau_pret));
    EXPECT_TRUE(attendre_script(session, "return document.documentElement.dataset.theme === '" + theme + "'"));
    const auto fenetre = attendre_fenetre(session, "QIV Dashboard");
    EXPECT_FALSE(fenetre.empty());
    attendre_obs(session);
    charger_axe(session);
    fermer_cartes(session);
    return fenetre;
}

}  // namespace

// A streamer's dashboard in one theme and display mode, connected to a fake OBS.
struct Bureau {
    aides::ServeurObsFactice obs;
    aides::DossierTemporaire home;
    std::optional<Session> session;
    std::string fenetre;
};

// A third of the cards each, the three thirds of a theme and mode on one program start. A card's texts
// take the same palette in both themes (its ground is dark in both): the other display mode, which lays
// the accent's tint under them, is measured in one.
class CartesLisibles : public DemarragePartage<Bureau, ::testing::TestWithParam<std::tuple<std::string, std::string, int>>> {};

TEST_P(CartesLisibles, ChaqueCarteAuContrasteAA) {
    const auto& [theme, mode, tiers] = GetParam();
    Bureau& bureau = demarrage(theme + "_" + mode, [&](Bureau& b) {
        semer(b.home.chemin(), theme, b.obs, {{"ui-mode-affichage", mode}});
        if (::testing::Test::HasFatalFailure()) return;
        b.session.emplace(Options{.home = b.home.chemin()});
        b.fenetre = pret(*b.session, theme);
    });
    if (::testing::Test::HasFailure()) return;
    Session& session = *bureau.session;
    const std::string& fenetre = bureau.fenetre;
    // Whatever the case before left: no card open, the dashboard in its theme and mode, OBS connected.
    fermer_cartes(session);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') === null && "
                                         "document.documentElement.dataset.theme === '" + theme + "'"));
    attendre_obs(session);
    if (::testing::Test::HasFailure()) return;

    const std::size_t taille = (ouvertures.size() + 2) / 3;
    for (std::size_t i = tiers * taille; i < std::min(ouvertures.size(), (tiers + 1) * taille); ++i) {
        const auto& o = ouvertures[i];
        ouvrir(session, o, fenetre);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string carte = ".carte-flottante[data-carte=" + o.carte + "]";
        EXPECT_EQ(session.executer("return document.querySelector(arguments[0]).classList.contains('mode-' + arguments[1])",
                                   Json::array({carte, mode})),
                  true);
        // Every card in both themes; the other display mode is measured, not captured.
        if (mode == "transparent") capturer_fenetre(session, fenetre, "apparence-" + theme + "-" + o.carte);
        sans_defaut_de_contraste(session, carte, o.carte);
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesEtModes, CartesLisibles,
                         ::testing::Combine(::testing::Values("sombre", "clair"), ::testing::Values("transparent"), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param) + "_" + std::to_string(std::get<2>(info.param) + 1);
                         });
INSTANTIATE_TEST_SUITE_P(ModeTheme, CartesLisibles, ::testing::Combine(::testing::Values("sombre"), ::testing::Values("theme"), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param) + "_" + std::to_string(std::get<2>(info.param) + 1);
                         });

// The frame around the cards, in both themes: the bars and the sidebar with each of its groups open,
// the options panel of every kind of widget and of the background; then the top bar's tooltip, clock
// panel and size menu, the welcome and reset modals, a dropped file's choice and the notifications that
// follow, and the OBS status once OBS goes away.
class CadreLisible : public ::testing::TestWithParam<std::string> {};

TEST_P(CadreLisible, BarresEtPanneauDOptionsAuContrasteAA) {
    const std::string theme = GetParam();
    aides::ServeurObsFactice obs;
    aides::DossierTemporaire home;
    semer(home.chemin(), theme, obs);
    if (::testing::Test::HasFatalFailure()) return;
    Session session({.home = home.chemin()});
    const auto fenetre = pret(session, theme);
    if (::testing::Test::HasFailure()) return;
    const auto capturer = [&](const std::string& nom) { capturer_fenetre(session, fenetre, "apparence-" + theme + "-" + nom); };

    for (const std::string partie : {".topbar", ".scene-switcher", ".sidebar"}) sans_defaut_de_contraste(session, partie, partie);
    for (const std::string groupe : {"connexions", "scene", "overlays", "communaute", "streaming", "outils"}) {
        cliquer_pointeur(session, "[data-groupe=" + groupe + "]");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-groupe=" + groupe + "]').classList.contains('active')"));
        capturer("sidebar-" + groupe);
        sans_defaut_de_contraste(session, ".sidebar", "groupe " + groupe);
    }
    cliquer_pointeur(session, "[data-groupe=outils]");

    // The options panel of each kind of widget, then of the background.
    // The camera first: a selected widget comes to the front, and the game area would then cover it.
    for (const std::string w : {"w_camera", "w_jeu", "w_chat", "w_media", "w_vide", "w_input", "w_speedrun"}) {
        selectionner(session, w);
        if (::testing::Test::HasFatalFailure()) return;
        capturer("options-" + w);
        sans_defaut_de_contraste(session, ".sidebar", "options de " + w);
    }
    deselectionner(session);
    cliquer_pointeur(session, ".panneau-options .entete");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-options [data-carte=fond-filtres]') !== null"));
    capturer("options-fond");
    sans_defaut_de_contraste(session, ".sidebar", "options du fond");
}

TEST_P(CadreLisible, ModalesMenusEtNotificationsAuContrasteAA) {
    const std::string theme = GetParam();
    std::optional<aides::ServeurObsFactice> obs(std::in_place);
    aides::DossierTemporaire home;
    semer(home.chemin(), theme, *obs);
    if (::testing::Test::HasFatalFailure()) return;
    const fs::path depot = home.chemin() / "depot.png";
    fs::copy_file(home.chemin() / "data/com.kestrune.qiv.dashboard/medias/clair.png", depot);
    Session session({.home = home.chemin()});
    const auto fenetre = pret(session, theme);
    if (::testing::Test::HasFailure()) return;
    const auto capturer = [&](const std::string& nom) { capturer_fenetre(session, fenetre, "apparence-" + theme + "-" + nom); };

    // A quick button's tooltip, the clock panel with its calendar, the size menu.
    session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", session.element(".raccourcis button")}, {"x", 0}, {"y", 0}}})));
    ASSERT_TRUE(attendre_script(session, "return getComputedStyle(document.querySelector('.raccourcis [role=tooltip]')).display !== 'none'"));
    sans_defaut_de_contraste(session, ".topbar", "infobulle");
    cliquer_pointeur(session, ".horloge .date");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-horloge') !== null"));
    capturer("horloge");
    sans_defaut_de_contraste(session, ".panneau-horloge", "panneau de l'horloge");
    cliquer_pointeur(session, ".bouton-taille");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.menu-taille') !== null"));
    sans_defaut_de_contraste(session, ".menu-taille", "menu des tailles");
    cliquer_pointeur(session, ".bouton-taille");

    // The welcome modal (both tabs) and the reset modal.
    cliquer_pointeur(session, ".bloc-aide .entree:not([data-carte])");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') !== null"));
    capturer("modale-bienvenue");
    sans_defaut_de_contraste(session, ".modale-bienvenue", "bienvenue");
    cliquer_pointeur(session, ".modale-bienvenue .onglets button:nth-child(2)");
    peint(session);
    capturer("modale-bienvenue-guide");
    sans_defaut_de_contraste(session, ".modale-bienvenue", "bienvenue, guide");
    cliquer_pointeur(session, ".modale-bienvenue .fermer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') === null"));
    cliquer_pointeur(session, ".reinitialiser");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-reinitialisation') !== null"));
    capturer("modale-reinitialisation");
    sans_defaut_de_contraste(session, ".modale-reinitialisation", "réinitialisation");
    cliquer_pointeur(session, ".modale-reinitialisation .fermer");

    // Files dropped on the window with drag-and-drop on: one refused (an error notification), one
    // taken (the choice, then a success notification).
    cliquer_pointeur(session, "[data-groupe=outils]");
    cliquer_pointeur(session, ".sidebar .interrupteur");
    const auto deposer = [&](const fs::path& chemin) {
        const Json charge = {{"type", "drop"}, {"paths", Json::array({chemin.string()})}, {"position", {{"x", 700}, {"y", 400}}}};
        ASSERT_TRUE(session.invoquer("plugin:event|emit", {{"event", "hote:glisser-deposer"}, {"payload", charge}}).has_value());
    };
    deposer(home.chemin() / "film.mkv");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.notification.type-erreur') !== null"));
    cliquer_pointeur(session, ".sidebar .interrupteur");
    deposer(depot);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.drag-drop-choix') !== null", 30s)) << session.journal();
    capturer("depot-choix");
    sans_defaut_de_contraste(session, ".drag-drop-choix", "choix du dépôt");
    cliquer_pointeur(session, ".drag-drop-choix .choix button:nth-child(2)");
    // Judged once they have come in and settled: a notification fades in over the canvas, and while it is
    // see-through the contrast rule finds the dropped picture's widget under its text and cannot decide.
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.notification.type-succes') !== null && document"
                                         ".getAnimations().every(a => !a.effect?.target?.closest?.('.conteneur-notifications'))"));
    capturer("notifications");
    sans_defaut_de_contraste(session, ".conteneur-notifications", "notifications");
    fermer_cartes(session);

    // OBS goes away: the status in the sidebar and on the canvas.
    obs.reset();
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.pilule-obs') !== null", 30s));
    capturer("obs-perdu");
    sans_defaut_de_contraste(session, ".sidebar", "sidebar sans OBS");
    sans_defaut_de_contraste(session, ".pilule-obs", "pilule OBS");
}

INSTANTIATE_TEST_SUITE_P(Themes, CadreLisible, ::testing::Values("sombre", "clair"), [](const auto& info) { return info.param; });

namespace {

// The boxes a person sees of the interactive elements (and of the logo, which covers what lies under it
// though it lets the pointer through) inside the given parts of the page, each cut to the boxes that
// clip it; answers the pairs of them that overlap, neither holding the other.
Json chevauchements(Session& session, const Json& parties) {
    return session.executer(R"JS(
        const interactifs = 'button, a[href], input, select, textarea, [role=button], [role=tab], [tabindex]:not([tabindex="-1"]), .topbar .logo';
        const elements = arguments[0].flatMap((s) => [...document.querySelectorAll(s)])
          .flatMap((r) => [r, ...r.querySelectorAll(interactifs)]).filter((e) => e.matches(interactifs));
        const boite = (e) => {
          const s = getComputedStyle(e);
          if (s.visibility === 'hidden' || s.display === 'none' || s.opacity === '0') return null;
          const b = e.getBoundingClientRect();
          let [g, h, d, bas] = [b.left, b.top, b.right, b.bottom];
          for (let p = e.parentElement; p; p = p.parentElement) {
            const ps = getComputedStyle(p);
            if (ps.overflowX === 'visible' && ps.overflowY === 'visible') continue;
            const c = p.getBoundingClientRect();
            [g, h, d, bas] = [Math.max(g, c.left), Math.max(h, c.top), Math.min(d, c.right), Math.min(bas, c.bottom)];
          }
          [d, bas] = [Math.min(d, innerWidth), Math.min(bas, innerHeight)];
          return d - g >= 1 && bas - h >= 1 ? [g, h, d, bas] : null;
        };
        const nom = (e) => `${e.tagName.toLowerCase()}.${[...e.classList].filter((c) => !c.startsWith('svelte-')).join('.')}` +
          ` "${(e.textContent || e.getAttribute('aria-label') || e.alt || '').trim().slice(0, 30)}"`;
        const vus = [...new Set(elements)].map((e) => [e, boite(e)]).filter(([, b]) => b);
        const paires = [];
        for (let i = 0; i < vus.length; i++)
          for (let j = i + 1; j < vus.length; j++) {
            const [a, ba] = vus[i], [b, bb] = vus[j];
            if (a.contains(b) || b.contains(a)) continue;
            const l = Math.min(ba[2], bb[2]) - Math.max(ba[0], bb[0]), h = Math.min(ba[3], bb[3]) - Math.max(ba[1], bb[1]);
            if (l > 0.5 && h > 0.5) paires.push(`${nom(a)} × ${nom(b)} (${Math.round(l)}×${Math.round(h)})`);
          }
        return paires;)JS",
                            Json::array({parties}));
}

// The elements inside `partie` whose own text does not fit their box (scroll width over client width).
Json textes_coupes(Session& session, const std::string& partie) {
    return session.executer(R"JS(
        return [...document.querySelectorAll(arguments[0] + ' *')].filter((e) =>
          [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '') &&
          e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1 && e.getBoundingClientRect().height > 0)
          .map((e) => `${e.tagName.toLowerCase()}.${[...e.classList].join('.')} "${e.textContent.trim().slice(0, 40)}" ${e.scrollWidth} > ${e.clientWidth}`);)JS",
                            Json::array({partie}));
}

// The pointer travels in ten steps from `depart` to the centre of `selecteur`, resting a little at each
// step; answers the boxes the element had, one per step (a control that stays put gives one box).
std::set<std::string> boites_pendant_l_approche(Session& session, const std::string& selecteur, std::pair<int, int> depart) {
    const auto fin = boite(session, selecteur);
    const int fx = static_cast<int>(fin.x + fin.largeur / 2), fy = static_cast<int>(fin.y + fin.hauteur / 2);
    std::set<std::string> boites;
    for (int i = 0; i <= 10; ++i) {
        const int x = depart.first + (fx - depart.first) * i / 10, y = depart.second + (fy - depart.second) * i / 10;
        session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}, {"duration", 60}}})));
        peint(session);
        const auto b = boite(session, selecteur);
        boites.insert(std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.largeur) + "x" + std::to_string(b.hauteur));
    }
    return boites;
}

}  // namespace

// The layout at the default window size and at 1920x1080: no two controls of the bars, the sidebar
// (each group open in turn, in both languages) and an open card over each other, the logo beside the
// sidebar's controls, no sidebar label cut; then the OBS badge of a hole beside the widget's label, the
// schedule's day names apart and whole, and the create buttons staying where they are while the
// pointer travels to them.
// Both sizes of a case on one program start, on a screen that holds the larger one.
class Disposition : public DemarragePartage<Bureau, ::testing::TestWithParam<std::pair<int, int>>> {};

namespace {

// A dashboard seeded with `autres` keys, on a screen of 1920x1080, connected to OBS.
void bureau_disposition(Bureau& b, const Json& autres = Json::object()) {
    semer(b.home.chemin(), "sombre", b.obs, autres);
    if (::testing::Test::HasFatalFailure()) return;
    b.session.emplace(Options{.home = b.home.chemin(), .ecran = "1920x1080"});
    EXPECT_TRUE(attendre_script(*b.session, tableau_pret));
    b.fenetre = attendre_fenetre(*b.session, "QIV Dashboard");
    EXPECT_FALSE(b.fenetre.empty());
}

// The dashboard's window brought to the test's size (whatever the case before left), connected to OBS,
// no card open.
void a_la_taille(Session& session, const std::string& fenetre, int largeur, int hauteur) {
    fermer_cartes(session);
    const std::string taille_voulue = "return innerWidth === " + std::to_string(largeur) + " && innerHeight === " + std::to_string(hauteur);
    if (session.executer(taille_voulue) != true)
        EXPECT_TRUE(outil_affichage(session, {"xdotool", "windowsize", "--sync", fenetre, std::to_string(largeur), std::to_string(hauteur)}));
    EXPECT_TRUE(attendre_script(session, taille_voulue)) << session.executer("return [innerWidth, innerHeight]").dump();
    attendre_obs(session);
}

}  // namespace

TEST_P(Disposition, CadreEtCartesSansChevauchementNiTexteCoupe) {
    const auto [largeur, hauteur] = GetParam();
    Bureau& bureau = demarrage("cadre", [](Bureau& b) { bureau_disposition(b); });
    if (::testing::Test::HasFailure()) return;
    Session& session = *bureau.session;
    const std::string& fenetre = bureau.fenetre;
    a_la_taille(session, fenetre, largeur, hauteur);
    if (::testing::Test::HasFailure()) return;
    const std::string taille = std::to_string(largeur) + "x" + std::to_string(hauteur);
    const Json cadre = Json::array({".topbar", ".scene-switcher", ".sidebar"});

    for (const std::string langue : {"en", "fr"}) {
        cliquer(session, ".langues [data-langue=" + langue + "]");
        ASSERT_TRUE(attendre_script(session, "return document.documentElement.lang === '" + langue + "'"));
        for (const std::string groupe : {"connexions", "scene", "overlays", "communaute", "streaming", "outils"}) {
            cliquer_pointeur(session, "[data-groupe=" + groupe + "]");
            peint(session);
            EXPECT_EQ(chevauchements(session, cadre), Json::array()) << langue << " " << groupe;
            EXPECT_EQ(textes_coupes(session, ".sidebar"), Json::array()) << langue << " " << groupe;
        }
        capturer_fenetre(session, fenetre, "disposition-" + taille + "-" + langue);
        cliquer_pointeur(session, "[data-groupe=outils]");
        selectionner(session, "w_jeu");
        EXPECT_EQ(chevauchements(session, cadre), Json::array()) << langue << " options";
        EXPECT_EQ(textes_coupes(session, ".sidebar"), Json::array()) << langue << " options";
        deselectionner(session);
    }

    // Every card, opened the streamer's way: its controls, the bars' and the sidebar's, never over each
    // other.
    for (const auto& o : ouvertures) {
        ouvrir(session, o, fenetre);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(chevauchements(session, Json::array({".topbar", ".scene-switcher", ".sidebar", ".carte-flottante[data-carte=" + o.carte + "]"})),
                  Json::array())
            << o.carte;
    }
}

TEST_P(Disposition, BadgePlanningEtBoutonsImmobiles) {
    const auto [largeur, hauteur] = GetParam();
    Bureau& bureau = demarrage("badge", [](Bureau& b) { bureau_disposition(b, {{"ui-langue", "fr"}}); });
    if (::testing::Test::HasFailure()) return;
    Session& session = *bureau.session;
    const std::string& fenetre = bureau.fenetre;
    a_la_taille(session, fenetre, largeur, hauteur);
    if (::testing::Test::HasFailure()) return;
    const std::string taille = std::to_string(largeur) + "x" + std::to_string(hauteur);

    // The game area, an OBS hole: its badge and its label apart.
    const Json badge_et_texte = session.executer(
        "const w = document.querySelector('.coque-widget[data-widget-id=w_jeu]');"
        "const a = w.querySelector('.etiquette-obs').getBoundingClientRect();"
        "const r = document.createRange(); r.selectNodeContents(w.querySelector('.vide')); const t = r.getBoundingClientRect();"
        "return [a.bottom <= t.top || t.bottom <= a.top || a.right <= t.left || t.right <= a.left, w.querySelector('.vide').textContent.trim()]");
    EXPECT_EQ(badge_et_texte, Json::array({true, "Widget vide"}));

    // The schedule's week: the seven day names apart and whole.
    ouvrir(session, {"planning", "sidebar", "communaute"}, fenetre);
    capturer_fenetre(session, fenetre, "disposition-" + taille + "-planning");
    EXPECT_EQ(chevauchements(session, Json::array({".grille-semaine .entete-jour"})), Json::array());
    const Json jours = session.executer(
        "const jours = [...document.querySelectorAll('.grille-semaine .entete-jour')].map((e) => {"
        "  const r = document.createRange(); r.selectNodeContents(e); const t = r.getBoundingClientRect(), b = e.getBoundingClientRect();"
        "  return [t.left >= b.left - 0.5 && t.right <= b.right + 0.5, e.scrollWidth <= e.clientWidth + 1]; });"
        "const zone = document.querySelector('.planning .calendrier');"
        "return [jours.length, jours.every(([a, b]) => a && b), zone.scrollWidth <= zone.clientWidth + 1]");
    EXPECT_EQ(jours, Json::array({7, true, true}));
    fermer_cartes(session);

    // Create buttons stay where they are while the pointer travels to them, the clock ticking every 50 ms
    // and the scene tabs showing their actions under the pointer on the way.
    cliquer(session, ".horloge .date");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.panneau-horloge') !== null"));
    cliquer(session, ".choix-format-date button:nth-of-type(4)");
    cliquer(session, ".horloge .date");
    const auto creer = boite(session, ".raccourcis button");
    EXPECT_EQ(boites_pendant_l_approche(session, ".raccourcis button", {static_cast<int>(creer.x) + 400, 24}).size(), 1u);
    const auto onglets = boite(session, ".scene-switcher .scene-onglet");
    EXPECT_EQ(boites_pendant_l_approche(session, ".scene-switcher .ajouter", {static_cast<int>(onglets.x) - 20, 68}).size(), 1u);
    ouvrir(session, {"creation-widget", "sidebar", "scene"}, fenetre);
    cliquer_pointeur(session, ".types .type:nth-child(2)");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.tailles .principal') !== null"));
    const auto carte = boite(session, ".carte-flottante[data-carte=creation-widget]");
    EXPECT_EQ(boites_pendant_l_approche(session, ".tailles .principal", {static_cast<int>(carte.x) + 20, static_cast<int>(carte.y) + 60}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Tailles, Disposition, ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });
