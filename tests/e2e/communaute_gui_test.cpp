// The Twitch community in the real program against the loopback Twitch fake (250 followers over three
// pages, ten subscribers): the community card's figures, tabs and a search typed with real keys, a
// time-out sent from its dialog, a goal dragged and resized with the real pointer on the canvas at the
// window's scale (and still there after a restart), and a game dragged onto the week grid of the planning.
// Then the audience's welcome clips, given at sign-in and at the next start, and a presented streamer's
// clip played by the broadcast page, which asks the fake's clip endpoint itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/twitch_factice.hpp"

using namespace std::chrono_literals;
using e2e::attendre_script;
using e2e::cliquer_pointeur;
using ::testing::HasSubstr;

namespace {


std::string texte(e2e::Session& session, std::string_view selecteur) {
    const Json r = session.executer("return document.querySelector(arguments[0])?.textContent.trim() ?? null", Json::array({selecteur}));
    return r.is_string() ? r.get<std::string>() : std::string();
}

int compter(e2e::Session& session, std::string_view selecteur) {
    return session.executer("return document.querySelectorAll(arguments[0]).length", Json::array({selecteur})).get<int>();
}

void ouvrir_carte(e2e::Session& session, std::string_view groupe, std::string_view carte) {
    const std::string entree = ".entree[data-carte=" + std::string(carte) + "]";
    if (compter(session, entree) == 0) cliquer_pointeur(session, "[data-groupe=" + std::string(groupe) + "]");
    ASSERT_TRUE(attendre_script(session, "return !!document.querySelector('" + entree + "')"));
    cliquer_pointeur(session, entree);
    ASSERT_TRUE(attendre_script(session, "return !!document.querySelector('.carte-flottante[data-carte=" + std::string(carte) + "]')"));
}

// Through the page: a notification may lie over the card's header.
void fermer_carte(e2e::Session& session, std::string_view carte) {
    e2e::cliquer(session, ".carte-flottante[data-carte=" + std::string(carte) + "] .fermer");
    ASSERT_TRUE(attendre_script(session, "return !document.querySelector('.carte-flottante[data-carte=" + std::string(carte) + "]')"));
}

// Signs in from "Twitch + Chat" by real clicks, the streamer approving the code on the fake's side.
void connecter(e2e::Session& session, aides::TwitchFactice& twitch) {
    ouvrir_carte(session, "connexions", "connexions-twitch");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-carte=connexions-twitch] [data-bloc=twitch] .statut')?.dataset.statut === 'off'", 30s));
    cliquer_pointeur(session, "[data-carte=connexions-twitch] [data-action=connecter-twitch]");
    std::string code;
    ASSERT_TRUE(aides::attendre_que([&] { return !(code = texte(session, "[data-carte=connexions-twitch] .code-utilisateur")).empty(); }, 20s));
    twitch.approuver(code);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-carte=connexions-twitch] [data-bloc=twitch] .statut')?.dataset.statut === 'ok'", 30s));
    fermer_carte(session, "connexions-twitch");
}

// The canvas's display scale, as the page computes it for a drag.
double echelle_canvas(e2e::Session& session) {
    return session.executer("return new DOMMatrix(getComputedStyle(document.querySelector('.canvas-1920')).transform).a").get<double>();
}

Json objectif_stocke(e2e::Session& session, std::string_view id) {
    const Json parametres = e2e::fichier_parametres(session);
    if (!parametres.is_object() || !parametres.contains("scenes")) return nullptr;
    for (const auto& scene : parametres["scenes"]["scenes"]) {
        if (scene["id"] != parametres["scenes"]["sceneActiveId"] || !scene.contains("objectifs")) continue;
        for (const auto& goal : scene["objectifs"]["goals"]) {
            if (goal["id"] == id) return goal["position"];
        }
    }
    return nullptr;
}

}  // namespace

TEST(CommunauteE2E, CommunauteObjectifsEtPlanningDansLaFenetre) {
    aides::TwitchFactice twitch;
    twitch.fixer_audience(250, 10);
    const aides::EnvironnementTwitch environnement(twitch);
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin(), Json{{"ui-langue", "fr"}});
    auto session = std::make_unique<e2e::Session>(e2e::Options{.home = home.chemin()});
    ASSERT_TRUE(attendre_script(*session, e2e::tableau_pret));
    connecter(*session, twitch);

    // 1. The community card: figures, tabs, a search typed with real keys.
    ouvrir_carte(*session, "communaute", "communaute");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('[data-onglet=followers]')?.textContent.includes('(250)')", 30s))
        << texte(*session, ".communaute .onglets");
    EXPECT_EQ(texte(*session, "[data-chiffre=followers] strong"), "250");
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('[data-onglet=subs]')?.textContent.includes('(10)')"));
    EXPECT_EQ(texte(*session, "[data-chiffre=viewers] strong"), "Hors-ligne");
    int pages = 0;
    for (const auto& r : twitch.requetes()) pages += r.chemin() == "/helix/channels/followers";
    EXPECT_GE(pages, 3);
    EXPECT_EQ(compter(*session, "[data-contenu=followers] .entree"), 50);
    e2e::saisir(*session, ".communaute .recherche", "follower24");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelectorAll('[data-contenu=followers] .entree').length === 11"));
    // Pictures come from the fake: an avatar it drew, not the initial.
    EXPECT_TRUE(attendre_script(*session, "return [...document.querySelectorAll('[data-contenu=followers] img.avatar')].some(i => i.src.includes('/images/avatar.png') && i.naturalWidth === 64)"));
    session->capture_ecran("communaute-recherche");
    // The search filters the subscribers too (by login): emptied first.
    e2e::saisir(*session, ".communaute .recherche", "");
    cliquer_pointeur(*session, "[data-onglet=subs]");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('.section-tier[data-tier=\"1000\"] h5')?.textContent.includes('(10)')"));
    session->capture_ecran("communaute-abonnes");

    // 2. A time-out from the dialog: an emptied duration cannot be confirmed, 90 s reaches Twitch.
    cliquer_pointeur(*session, "[data-onglet=followers]");
    e2e::saisir(*session, ".communaute .recherche", "follower3");
    cliquer_pointeur(*session, "[data-user=f3] [data-action=timeout]");
    e2e::saisir(*session, ".dialogue .duree", "");
    EXPECT_EQ(session->executer("return document.querySelector('.dialogue .confirmer').disabled"), true);
    e2e::saisir(*session, ".dialogue .duree", "90");
    session->capture_ecran("communaute-dialogue-timeout");
    cliquer_pointeur(*session, ".dialogue .confirmer");
    Json ban;
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            for (const auto& r : twitch.requetes()) {
                if (r.chemin() == "/helix/moderation/bans" && r.methode == "POST") ban = lire_json(r.corps);
            }
            return ban.is_object();
        },
        20s));
    EXPECT_EQ(ban["data"]["user_id"], "f3");
    EXPECT_EQ(ban["data"]["duration"], 90);
    EXPECT_EQ(ban["data"]["reason"], "Banni via Tessaron");
    EXPECT_TRUE(attendre_script(*session, "return [...document.querySelectorAll('.notification .message')].some(e => e.textContent === 'Timeout 90s : follower3')"));
    fermer_carte(*session, "communaute");

    // 3. A goal dragged and resized with the real pointer at the canvas's scale.
    ASSERT_TRUE(attendre_script(*session, "return document.querySelectorAll('.objectifs-dashboard [data-objectif]').length === 7"));
    const std::string id = session->executer("return document.querySelector('.objectifs-dashboard [data-objectif]').dataset.objectif").get<std::string>();
    const std::string contenu = ".objectifs-dashboard [data-objectif='" + id + "'] .contenu";
    const std::string poignee = ".objectifs-dashboard [data-objectif='" + id + "'] .poignee";
    const double echelle = echelle_canvas(*session);
    ASSERT_GT(echelle, 0.1);
    RecordProperty("echelle_canvas", std::to_string(echelle));
    const auto depart = e2e::boite(*session, contenu);
    // Across the canvas and up: a large enough move to stay inside 0..100 % at any window scale.
    e2e::glisser(*session, static_cast<int>(depart.x + depart.largeur / 2), static_cast<int>(depart.y + depart.hauteur / 2), 200, -120, 8, 30);
    const auto fin_poignee = e2e::boite(*session, poignee);
    e2e::glisser(*session, static_cast<int>(fin_poignee.x + 12), static_cast<int>(fin_poignee.y + 12), 60, 30, 4, 30);
    const double x_attendu = 9 + 200 / echelle / 1920 * 100;
    const double y_attendu = 95 - 120 / echelle / 1080 * 100;
    const double largeur_attendue = 14 + 60 / echelle / 1920 * 100;
    const double hauteur_attendue = 6 + 30 / echelle / 1080 * 100;
    Json position;
    ASSERT_TRUE(aides::attendre_que([&] { return (position = objectif_stocke(*session, id)).is_object() && position["x"].get<double>() > 9.5; }, 15s))
        << position.dump();
    EXPECT_NEAR(position["x"].get<double>(), x_attendu, 0.3);
    EXPECT_NEAR(position["y"].get<double>(), y_attendu, 0.3);
    EXPECT_NEAR(position["largeur"].get<double>(), largeur_attendue, 0.3);
    EXPECT_NEAR(position["hauteur"].get<double>(), hauteur_attendue, 0.3);
    session->capture_ecran("objectif-deplace");

    // Frames per second of the dashboard during a 2 s drag of the viewer box (40 moves of 50 ms).
    const std::string encart = ".objectifs-dashboard [data-objectif=encart-viewers] .contenu";
    const auto boite_encart = e2e::boite(*session, encart);
    session->executer("window.__images = 0; window.__debut = performance.now(); const f = () => { window.__images++; if (window.__mesure) requestAnimationFrame(f); }; window.__mesure = true; requestAnimationFrame(f);");
    e2e::glisser(*session, static_cast<int>(boite_encart.x + boite_encart.largeur / 2), static_cast<int>(boite_encart.y + boite_encart.hauteur / 2), -200, 150, 40, 50);
    const double ips = session->executer("window.__mesure = false; return window.__images * 1000 / (performance.now() - window.__debut)").get<double>();
    RecordProperty("images_par_seconde_glisser_objectif", std::to_string(ips));
    std::printf("[communaute_gui] images par seconde pendant 2 s de glisser : %.1f\n", ips);

    // 4. A game dragged onto the week grid books two hours with its notification.
    ouvrir_carte(*session, "communaute", "planning");
    const std::string aujourdhui = session->executer(
        "const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`").get<std::string>();
    const std::string cellule = ".cellule[data-date='" + aujourdhui + "'][data-debut='1200']";
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector(\"" + cellule + "\")"));
    // A Twitch category found by a search typed in the library, with the box art the fake serves.
    e2e::saisir(*session, ".recherche-jeu", "Mine");
    EXPECT_TRUE(attendre_script(*session, "const i = document.querySelector('.jeu[data-jeu=twitch-27471] img'); return !!i && i.naturalWidth === 144"));
    e2e::saisir(*session, ".recherche-jeu", "");
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.jeu[data-jeu=minecraft]')"));
    session->executer("document.querySelector(arguments[0]).scrollIntoView({block: 'center'})", Json::array({cellule}));
    // Where the card is narrow the library sits under the week in a list of its own: the game must be in
    // that list's view too, or the pointer would press whatever lies over its hidden place.
    session->executer("document.querySelector('.jeu[data-jeu=minecraft]').scrollIntoView({block: 'nearest', inline: 'nearest'})");
    const Json jeu = session->element(".jeu[data-jeu=minecraft]");
    const Json case_cible = session->element(cellule);
    session->actions(e2e::pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", jeu}, {"x", 0}, {"y", 0}, {"duration", 0}},
                                                Json{{"type", "pointerDown"}, {"button", 0}},
                                                Json{{"type", "pointerMove"}, {"origin", "pointer"}, {"x", -40}, {"y", 0}, {"duration", 50}},
                                                Json{{"type", "pointerMove"}, {"origin", case_cible}, {"x", 0}, {"y", 0}, {"duration", 100}},
                                                Json{{"type", "pointerUp"}, {"button", 0}}})));
    const std::string date_fr = aujourdhui.substr(8, 2) + "/" + aujourdhui.substr(5, 2) + "/" + aujourdhui.substr(0, 4);
    const std::string attendu = "📅 Minecraft programmé le " + date_fr + " à 20:00 (2h)";
    EXPECT_TRUE(attendre_script(*session, "return [...document.querySelectorAll('.notification .message')].some(e => e.textContent === '" + attendu + "')"));
    Json evenements;
    ASSERT_TRUE(aides::attendre_que([&] { return (evenements = e2e::fichier_parametres(*session).value("planning-evenements", Json::array())).size() == 1; }, 10s));
    EXPECT_EQ(evenements[0]["titre"], "Minecraft");
    EXPECT_EQ(evenements[0]["date"], aujourdhui);
    EXPECT_EQ(evenements[0]["heureDebut"], "20:00");
    EXPECT_EQ(evenements[0]["heureFin"], "22:00");
    EXPECT_TRUE(attendre_script(*session, "return !!document.querySelector(\"" + cellule + " .bloc\")"));
    session->capture_ecran("planning-jeu-programme");

    // Shared on stream, in the mode of the day.
    cliquer_pointeur(*session, ".planning .partager");
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('.planning .partager')?.classList.contains('active')"));
    fermer_carte(*session, "planning");

    // 5. A follower picked in the presentation card, fetched from Twitch and presented.
    ouvrir_carte(*session, "communaute", "presentation");
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.presentation .recherche')"));
    e2e::saisir(*session, ".presentation .recherche", "follower2");
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.follower[data-follower=follower2]')"));
    cliquer_pointeur(*session, ".follower[data-follower=follower2]");
    cliquer_pointeur(*session, "[data-onglet=mes-streamers]");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('[data-streamer=follower2] strong')?.textContent === 'Follower2'", 20s));
    cliquer_pointeur(*session, "[data-streamer=follower2] img.avatar");
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('.presentation .statut')?.textContent.includes('Follower2')"));
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('[data-streamer=follower2] .marque-live') !== null"));
    session->capture_ecran("presentation-lancee");
    fermer_carte(*session, "presentation");

    // 6. The broadcast page in headless Chromium, as OBS's browser source shows it after the pushes.
    const auto port = session->invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer()) << (port ? port->dump() : port.error());
    Json attendu_diffusion = {{"goals", Json::array()},
                    {"planning", {{"x", 60}, {"y", 60}, {"largeur", 600}, {"hauteur", 720}}},
                    {"presente", "Follower2"}};
    const Json parametres = e2e::fichier_parametres(*session);
    for (const auto& scene : parametres["scenes"]["scenes"]) {
        if (scene["id"] != parametres["scenes"]["sceneActiveId"]) continue;
        for (const auto& goal : scene["objectifs"]["goals"]) {
            if (!goal.value("actif", false)) continue;
            Json boite = goal["position"];
            boite["id"] = goal["id"];
            attendu_diffusion["goals"].push_back(boite);
        }
    }
    aides::DossierTemporaire maison_node;
    aides::Processus node({"/usr/bin/node", std::string(QIV_SOURCES) + "/tests/e2e/communaute_diffusion.mjs",
                           "http://127.0.0.1:" + std::to_string(port->get<int>()), attendu_diffusion.dump()},
                          {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
    EXPECT_EQ(node.attendre(120s), 0) << node.sortie() << node.erreurs();
    EXPECT_THAT(node.sortie(), HasSubstr("SUCCÈS")) << node.sortie();

    // 7. After a restart the goal is where it was left, and the community is read again by itself.
    session->fermer_session();
    ASSERT_TRUE(session->attendre_fin_programme());
    session.reset();
    session = std::make_unique<e2e::Session>(e2e::Options{.home = home.chemin()});
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector(\".objectifs-dashboard [data-objectif='" + id + "']\")", 30s))
        << session->executer("return [...document.querySelectorAll('[data-objectif]')].map(e => e.dataset.objectif).join(' ')").dump() << " "
        << objectif_stocke(*session, id).dump() << " " << id;
    const Json style = session->executer("const s = document.querySelector(arguments[0]).style; return [parseFloat(s.left), parseFloat(s.top)]",
                                         Json::array({".objectifs-dashboard [data-objectif='" + id + "']"}));
    EXPECT_NEAR(style[0].get<double>(), x_attendu, 0.3);
    EXPECT_NEAR(style[1].get<double>(), y_attendu, 0.3);
    ouvrir_carte(*session, "communaute", "communaute");
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('[data-onglet=followers]')?.textContent.includes('(250)')", 30s));
    session->capture_ecran("communaute-apres-redemarrage");
    const std::string console = session->sortie();
    EXPECT_THAT(console, ::testing::Not(HasSubstr("Erreur dans onMount")));
}

TEST(CommunauteE2E, ClipsDeBienvenueDesFollowersEtClipPresenteSurLaDiffusion) {
    aides::TwitchFactice twitch;
    twitch.fixer_audience(3, 0);
    twitch.fixer_followers_avec_clip(2);
    const aides::EnvironnementTwitch environnement(twitch);
    const std::string gql = twitch.adresse_gql();
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin(), Json{{"ui-langue", "fr"},
                                                {"clips-gql-adresse", gql},
                                                {"clips-gql-client-id", aides::TwitchFactice::client_id_gql}});
    const e2e::Options options{.home = home.chemin(), .certificats_de_test = true};
    auto session = std::make_unique<e2e::Session>(options);
    ASSERT_TRUE(attendre_script(*session, e2e::tableau_pret));

    using Attributions = std::map<std::string, std::string>;  // user id → slug of the clip given
    const auto attributions = [&] {
        Attributions vues;
        const Json parametres = e2e::fichier_parametres(*session);
        if (!parametres.is_object() || !parametres.contains("clip-bienvenue-viewers")) return vues;
        for (const auto& [id, config] : parametres["clip-bienvenue-viewers"].value("twitch", Json::object()).items()) {
            vues[id] = config.contains("clip") && config["clip"].is_object() ? config["clip"].value("url", "") : "";
        }
        return vues;
    };
    // The page's console as the test sees it: kept in the page from the moment this is run.
    const auto ecouter_console = [&] {
        session->executer("window.__console = []; for (const n of ['info', 'warn', 'log', 'error']) {"
                          " const f = console[n].bind(console);"
                          " console[n] = (...a) => { window.__console.push(a.map((x) => x instanceof Error ? x.message : typeof x === 'string' ? x : JSON.stringify(x)).join(' ')); f(...a); }; }");
    };
    const auto console_page = [&] { return session->executer("return (window.__console ?? []).join('\\n')").get<std::string>(); };
    const auto ligne_vue = [&](std::string_view ligne) {
        return aides::attendre_que([&] { return console_page().find(ligne) != std::string::npos; }, 60s);
    };
    const auto slugs_demandes = [&] {
        std::vector<std::string> slugs;
        for (const auto& r : twitch.requetes_gql()) {
            if (r.methode != "POST" || r.entete("client-id") != aides::TwitchFactice::client_id_gql) continue;
            for (const auto& operation : lire_json(r.corps)) slugs.push_back(operation["variables"].value("slug", ""));
        }
        return slugs;
    };

    // 1. Signed in: the streamer (not among the followers) and the followers whose channel has a clip get
    // it; follower 3 has none. Each clip's address was asked of the clip endpoint.
    ecouter_console();
    connecter(*session, twitch);
    const Attributions apres_connexion{{"424242", "ClipSlug1"}, {"f1", "ClipF1"}, {"f2", "ClipF2"}};
    EXPECT_TRUE(aides::attendre_que([&] { return attributions() == apres_connexion; }, 60s)) << console_page();
    EXPECT_TRUE(ligne_vue("[Communaute] Auto-attribution clips : 4/4 viewer(s) à traiter")) << console_page();
    EXPECT_TRUE(ligne_vue("[Communaute] Auto-attribution clips terminée : 3 clip(s), 1 sans clip, 0 échec(s)")) << console_page();
    EXPECT_THAT(slugs_demandes(), ::testing::IsSupersetOf({"ClipSlug1", "ClipF1", "ClipF2"}));

    // 2. New followers since, and follower 3 now with a clip: at the next start, only the viewers without
    // a clip are served, the others keep theirs.
    session->fermer_session();
    ASSERT_TRUE(session->attendre_fin_programme());
    session.reset();
    twitch.fixer_audience(5, 0);
    twitch.fixer_followers_avec_clip(5);
    session = std::make_unique<e2e::Session>(options);
    ASSERT_TRUE(attendre_script(*session, e2e::tableau_pret));
    Attributions au_demarrage = apres_connexion;
    au_demarrage.insert({{"f3", "ClipF3"}, {"f4", "ClipF4"}, {"f5", "ClipF5"}});
    EXPECT_TRUE(aides::attendre_que([&] { return attributions() == au_demarrage; }, 60s)) << e2e::fichier_parametres(*session).dump();
    EXPECT_THAT(slugs_demandes(), ::testing::IsSupersetOf({"ClipF3", "ClipF4", "ClipF5"}));

    // 3. A follower presented, and one of their clips played from the presentation card.
    ouvrir_carte(*session, "communaute", "presentation");
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.presentation .recherche')"));
    e2e::saisir(*session, ".presentation .recherche", "follower1");
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.follower[data-follower=follower1]')", 30s));
    cliquer_pointeur(*session, ".follower[data-follower=follower1]");
    cliquer_pointeur(*session, "[data-onglet=mes-streamers]");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('[data-streamer=follower1] strong')?.textContent === 'Follower1'", 20s));
    cliquer_pointeur(*session, "[data-streamer=follower1] img.avatar");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('[data-streamer=follower1] .marque-live') !== null"));
    e2e::cliquer(*session, "[data-streamer=follower1] .boutons button:nth-child(2)");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelectorAll('.presentation .detail .clips .clip').length === 1", 20s));
    cliquer_pointeur(*session, ".presentation .detail .clips .clip");
    ASSERT_TRUE(attendre_script(*session, "return document.querySelector('.presentation .detail .clips .clip.joue') !== null"));
    session->capture_ecran("presentation-clip-lance");

    // 4. The broadcast page as OBS shows it resolves the clip with the streamer's settings and plays it.
    const auto avant = slugs_demandes().size();
    const auto port = session->invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer()) << (port ? port->dump() : port.error());
    const std::string hote_clips = gql.substr(0, gql.size() - std::string_view("/gql").size());
    aides::DossierTemporaire maison_node;
    aides::Processus node({"/usr/bin/node", std::string(QIV_SOURCES) + "/tests/e2e/communaute_diffusion.mjs",
                           "http://127.0.0.1:" + std::to_string(port->get<int>()),
                           Json{{"presente", "Follower1"}, {"clip", {{"titre", "Clip de Follower1"}, {"adresse", hote_clips + "/clips/ClipF1.mp4"}}}}.dump()},
                          {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
    EXPECT_EQ(node.attendre(120s), 0) << node.sortie() << node.erreurs();
    EXPECT_THAT(node.sortie(), HasSubstr("SUCCÈS")) << node.sortie();
    const auto slugs = slugs_demandes();
    EXPECT_THAT(std::vector<std::string>(slugs.begin() + static_cast<std::ptrdiff_t>(std::min(avant, slugs.size())), slugs.end()),
                ::testing::Contains("ClipF1"));
}
