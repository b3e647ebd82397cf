// The waiting screen, the keypad soundboard and the community overlays in the real program, watched on
// the broadcast page as OBS's browser source shows it (headless Chromium on the real overlay server) and
// in the broadcast window: a 10 s countdown started from the card counts down to 0:00 and leaves 1.5 s
// later, the title dragged in the dashboard's preview moves on stream, a refused video format explains
// itself in a native dialog, keypad keys sent to the X display show a picture and change the bank, and
// planning, presentation, Just Chatting logo and goals pushed as the dashboard would push them are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "aides/aides.hpp"
#include "aides/echeance.hpp"
#include "aides/obs_reel.hpp"
#include "aides/son_virtuel.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;

Json scenes_avec_camera() {
    return Json::parse(R"({
      "schemaVersion": 9, "sceneActiveId": "s_direct", "version": 1,
      "scenes": [{
        "id": "s_direct", "nom": "Direct", "fond": null, "privee": false,
        "widgets": [
          {"id": "w_cam", "type": "camera", "titre": "Caméra", "x": 180, "y": 350, "largeur": 640, "hauteur": 360,
           "zIndex": 100, "verrouille": false, "reduit": false, "visible": true, "trouObs": false, "modeFlottant": false,
           "contenu": {}}
        ]
      }]
    })");
}

Json touche_image(std::string_view fichier, int duree) {
    return {{"nom", "7"},    {"mediaType", "image"}, {"mediaUrl", fichier}, {"mediaNom", fichier}, {"actif", true},
            {"duree", duree}, {"volume", 1},         {"bounce", false},     {"zoom", false}};
}

// The observer's "ETAT <ms> <json>" lines so far.
std::vector<std::pair<long, Json>> etats(const aides::Processus& observateur) {
    std::vector<std::pair<long, Json>> liste;
    for (const auto& ligne : observateur.lignes_ecrites()) {
        if (!ligne.starts_with("ETAT ")) continue;
        const auto espace = ligne.find(' ', 5);
        liste.emplace_back(std::stol(ligne.substr(5, espace - 5)), Json::parse(ligne.substr(espace + 1)));
    }
    return liste;
}

// The first state at or after `depuis` (ms) for which `condition` holds, or -1.
long premier(const aides::Processus& observateur, const std::function<bool(const Json&)>& condition, long depuis = 0) {
    for (const auto& [t, e] : etats(observateur))
        if (t >= depuis && condition(e)) return t;
    return -1;
}

void touche_pave(const Session& session, const std::string& touche) {
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "keydown", touche}));
    std::this_thread::sleep_for(120ms);  // temps physique : held as a finger would (the capture reads every 8 ms)
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "keyup", touche}));
}

// Opens or closes a card of the sidebar's "overlays" group, opening the group when it is folded.
void basculer_carte(Session& session, const std::string& carte) {
    const std::string entree = ".entree[data-carte=" + carte + "]";
    if (session.executer("return document.querySelector('" + entree + "') === null") == true) cliquer_pointeur(session, "[data-groupe=overlays]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('" + entree + "') !== null", 10s));
    cliquer(session, entree);
}

// The timer box's cyan border, half transparent over the dark background.
bool bordure_minuteur(const std::vector<int>& p) { return p.size() == 3 && p[1] > 60 && p[2] > 60 && p[0] < p[1]; }

}  // namespace

TEST(EcranAttenteE2E, CompteAReboursTitreFormatRefusePaveEtOverlaysSurLaDiffusion) {
    aides::DossierTemporaire home;
    const Json pad = {{"actif", true}, {"plageActuelle", 0}, {"touches", {{"Numpad7_0", touche_image("rouge.png", 3)}}}};
    bienvenue_deja_vue(home.chemin(), {{"ui-langue", "fr"}, {"scenes", scenes_avec_camera()}, {"pad-numerique-config", pad}});
    media_couleur_unie(home.chemin(), "rouge.png", "0xff0000");
    if (::testing::Test::HasFatalFailure()) return;
    {
        aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30:duration=6",
                                 "-c:v", "libvpx", "-b:v", "1M", "-deadline", "realtime", "-cpu-used", "8",
                                 (home / "data/com.kestrune.qiv.dashboard/medias/fond.webm").string()});
        ASSERT_EQ(ffmpeg.attendre(120s), 0) << ffmpeg.erreurs();
        aides::Processus bip({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=880:duration=2",
                              (home / "bip.wav").string()});
        ASSERT_EQ(bip.attendre(60s), 0) << bip.erreurs();
    }
    const auto mkv = home / "film.mkv";
    std::ofstream(mkv) << "pas une vidéo";

    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret)) << session.journal();
    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer());
    const std::string base = "http://127.0.0.1:" + std::to_string(port->get<int>());

    fs::create_directories(dossier_artefacts());
    aides::DossierTemporaire maison_node;
    const auto arret = home / "arret-observateur";
    aides::Processus observateur({"/usr/bin/node", (sources / "tests/e2e/ecran_attente.mjs").string(), "observer", base, arret.string(), "150000"},
                                 {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + dossier_artefacts().string()});
    ASSERT_TRUE(aides::attendre_que([&] { return observateur.sortie().find("PRET") != std::string::npos; }, 60s)) << observateur.erreurs();

    ASSERT_EQ(session.invoquer("ouvrir_fenetre_diffusion"), Resultat<Json>(Json(nullptr)));
    const auto fenetre = attendre_fenetre(session, "QIV Diffusion");
    ASSERT_FALSE(fenetre.empty());

    // A refused format explains itself in a native dialog and imports nothing.
    basculer_carte(session, "ecran-attente");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.ecran-attente-carte .importer') !== null"));
    const auto avant = fenetres_visibles(session);
    cliquer_pointeur(session, ".ecran-attente-carte .importer");
    choisir_fichier(session, avant, mkv);
    const auto boite_format = attendre_fenetre(session, "Format vidéo non supporté");
    if (boite_format.empty()) capturer_ecran_entier(session, "attente-format-absent");
    ASSERT_FALSE(boite_format.empty()) << session.sortie().substr(session.sortie().size() > 6000 ? session.sortie().size() - 6000 : 0);
    capturer_ecran_entier(session, "attente-format-refuse");
    touche_fenetre(session, boite_format, "Return");
    EXPECT_TRUE(aides::attendre_que([&] { return fenetres_titrees(session, "Format vidéo non supporté").empty(); }, 10s));
    EXPECT_EQ(session.executer("return document.querySelector('.ecran-attente-carte .nom-video')"), nullptr);

    // A 10 s screen started from the card.
    cliquer_pointeur(session, ".ecran-attente-carte .presets .preset");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.ecran-attente-carte .preset.choisi')?.textContent === '10s'", 10s));
    cliquer_pointeur(session, ".ecran-attente-carte .lancer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.apercu-ecran-attente .titre') !== null", 10s));

    // The title dragged in the preview by real pointer input (the card is closed first: it floats over it).
    basculer_carte(session, "ecran-attente");
    const auto titre = boite(session, ".apercu-ecran-attente .titre");
    const auto canvas = boite(session, ".canvas-1920");
    const double echelle = canvas.largeur / 1920.0;
    glisser(session, static_cast<int>(titre.x + titre.largeur / 2), static_cast<int>(titre.y + titre.hauteur / 2),
            static_cast<int>(384 * echelle), static_cast<int>(324 * echelle), 8, 20);
    EXPECT_TRUE(aides::attendre_que([&] { return premier(observateur, [](const Json& e) { return e["titre"].is_array() && e["titre"][0] != "20%"; }) >= 0; }, 10s))
        << observateur.sortie();
    // Saved 300 ms after the move: 50 + 20 and 10 + 30, in percent.
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            const auto p = fichier_parametres(session);
            const auto t = p.is_object() ? p.value("ecran-attente-positions", Json::object()).value("titre", Json::object()) : Json::object();
            return t.value("x", 0.0) > 65 && t.value("y", 0.0) > 35;
        },
        10s))
        << fichier_parametres(session).dump();

    // The broadcast window shows the timer's box while it runs (raised first: X keeps no picture of a
    // covered window).
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "windowraise", fenetre}));
    std::vector<int> pendant;
    EXPECT_TRUE(aides::attendre_que([&] { return bordure_minuteur(pendant = couleur_pixel(capturer_fenetre(session, fenetre, "attente-fenetre-diffusion"), 640, 307)); }, 8s))
        << ::testing::PrintToString(pendant);

    // 0:10 down to 0:00 on stream, then gone about 1.5 s later.
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const long zero = premier(observateur, [](const Json& e) { return e["temps"] == "0:00"; });
            return zero >= 0 && premier(observateur, [](const Json& e) { return e["temps"].is_null(); }, zero) >= 0;
        },
        30s))
        << observateur.sortie();
    std::vector<std::string> vus;
    for (const auto& [t, e] : etats(observateur))
        if (e["temps"].is_string() && (vus.empty() || vus.back() != e["temps"].get<std::string>())) vus.push_back(e["temps"]);
    // The countdown reads the time left from the clock, so a page starved of the processor for over a
    // second (a loaded machine) shows a later second next, never an earlier one: the seconds seen are the
    // whole list in order with some possibly missing, from the first to the last.
    const std::vector<std::string> secondes{"0:10", "0:09", "0:08", "0:07", "0:06", "0:05", "0:04", "0:03", "0:02", "0:01", "0:00"};
    ASSERT_GE(vus.size(), 6u) << ::testing::PrintToString(vus);
    EXPECT_EQ(vus.front(), "0:10");
    EXPECT_EQ(vus.back(), "0:00");
    auto suivante = secondes.begin();
    for (const auto& vu : vus) suivante = std::find(suivante, secondes.end(), vu);
    EXPECT_NE(suivante, secondes.end()) << "not in order: " << ::testing::PrintToString(vus);
    const long zero = premier(observateur, [](const Json& e) { return e["temps"] == "0:00"; });
    const long fin = premier(observateur, [](const Json& e) { return e["temps"].is_null(); }, zero);
    EXPECT_GT(fin - zero, 1000) << observateur.sortie();
    EXPECT_LT(fin - zero, 3000 * aides::facteur_charge()) << observateur.sortie();
    EXPECT_TRUE(aides::attendre_que([&] { return !bordure_minuteur(couleur_pixel(capturer_fenetre(session, fenetre, "attente-fenetre-apres"), 640, 307)); }, 10s));

    // Keypad keys from the X display: a picture key on stream for its 3 s, then the banks.
    const long avant_touche = etats(observateur).back().first;
    touche_pave(session, "KP_7");
    EXPECT_TRUE(aides::attendre_que([&] { return premier(observateur, [](const Json& e) { return e["pad"].is_string(); }, avant_touche) >= 0; }, 15s))
        << observateur.sortie() << session.journal();
    const long montre = premier(observateur, [](const Json& e) { return e["pad"].is_string(); }, avant_touche);
    EXPECT_TRUE(aides::attendre_que([&] { return premier(observateur, [](const Json& e) { return e["pad"].is_null(); }, montre) >= 0; }, 15s));
    const long cache = premier(observateur, [](const Json& e) { return e["pad"].is_null(); }, montre);
    EXPECT_GT(cache - montre, 2000);
    EXPECT_LT(cache - montre, 4500);
    for (const auto& [t, etat] : etats(observateur))
        if (t == montre) EXPECT_NE(etat["pad"].get<std::string>().find("rouge.png"), std::string::npos);

    basculer_carte(session, "pad-numerique");
    const auto plage = [&] { return session.executer("return document.querySelector('.pad-numerique .plage.choisie')?.textContent ?? null"); };
    ASSERT_TRUE(aides::attendre_que([&] { return plage() == "Plage 1"; }, 10s));
    touche_pave(session, "KP_Add");
    EXPECT_TRUE(aides::attendre_que([&] { return plage() == "Plage 2"; }, 10s)) << plage().dump();
    touche_pave(session, "KP_Add");
    touche_pave(session, "KP_Add");
    EXPECT_TRUE(aides::attendre_que([&] { return plage() == "Plage 3"; }, 10s)) << plage().dump();
    touche_pave(session, "KP_Subtract");
    EXPECT_TRUE(aides::attendre_que([&] { return plage() == "Plage 2"; }, 10s)) << plage().dump();
    session.capture_ecran("attente-pad-carte");

    // A sound imported through the card (native dialog) on a key of this bank plays in the dashboard,
    // fetched from the overlay server's media folder.
    const auto avant_son = fenetres_visibles(session);
    cliquer_pointeur(session, ".pad-numerique .cellule[data-touche=Numpad8] .importer");
    choisir_fichier(session, avant_son, home / "bip.wav");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.pad-numerique .cellule[data-touche=Numpad8] .tester') !== null", 20s))
        << session.journal();
    session.executer(
        "window.__sons = [];"
        "const jouer = HTMLMediaElement.prototype.play;"
        "HTMLMediaElement.prototype.play = function () {"
        "  this.addEventListener('playing', () => window.__sons.push([this.src, this.volume]), { once: true });"
        "  return jouer.call(this);"
        "};"
        "return null");
    touche_pave(session, "KP_8");
    EXPECT_TRUE(attendre_script(session, "return window.__sons.length > 0", 20s)) << session.sortie();
    const auto sons = session.executer("return window.__sons");
    ASSERT_EQ(sons.size(), 1u) << sons.dump();
    EXPECT_TRUE(std::regex_match(sons[0][0].get<std::string>(), std::regex("http://127\\.0\\.0\\.1:" + std::to_string(port->get<int>()) + "/medias/[0-9a-f]{32}\\.wav")))
        << sons.dump();
    EXPECT_EQ(sons[0][1], 1);

    // The community overlays, pushed as the dashboard pushes them (their features fill them in the dashboard).
    // The browser source has no settings to read: its texts are in the default language, the planning's
    // always in French.
    const auto pousser = [&](const Json& overlays) {
        const auto r = session.invoquer("pousser_overlays_diffusion", {{"overlays", overlays}});
        ASSERT_TRUE(r.has_value()) << r.error();
    };
    const Json evenements = Json::parse(R"([
      {"titre": "Speedrun", "date": "2025-03-10", "heureDebut": "20:00", "heureFin": "22:00", "categorie": "stream", "image": ""},
      {"titre": "Quiz", "date": "2025-03-10", "heureDebut": "22:30", "heureFin": "23:00", "categorie": "event", "image": ""},
      {"titre": "Duo", "date": "2025-03-11", "heureDebut": "18:00", "heureFin": "19:00", "categorie": "collab", "image": ""}])");
    const Json position = {{"x", 60}, {"y", 60}, {"largeur", 600}, {"hauteur", 720}};
    const auto planning_vu = [&](const Json& attendu) {
        return aides::attendre_que([&] { return premier(observateur, [&](const Json& e) { return e["planning"] == attendu; }) >= 0; }, 15s);
    };
    pousser({{"planning", {{"actif", true}, {"modeAffichage", "semaine"}, {"position", position}, {"evenements", evenements}}}});
    EXPECT_TRUE(planning_vu({{"mode", "Cette semaine"}, {"jours", {"Lun 10 Mar", "Mar 11 Mar"}}, {"titres", {"Speedrun", "Quiz", "Duo"}}})) << observateur.sortie();
    pousser({{"planning", {{"actif", true}, {"modeAffichage", "jour"}, {"position", position}, {"evenements", Json::array({evenements[0], evenements[1]})}}}});
    EXPECT_TRUE(planning_vu({{"mode", "Aujourd'hui"}, {"jours", Json::array()}, {"titres", {"Speedrun", "Quiz"}}})) << observateur.sortie();
    pousser({{"planning", {{"actif", true}, {"modeAffichage", "prochain"}, {"position", position}, {"evenements", Json::array({evenements[2]})}}}});
    EXPECT_TRUE(planning_vu({{"mode", "À venir"}, {"jours", {"Mar 11 Mar"}}, {"titres", {"Duo"}}})) << observateur.sortie();

    const Json streamer = Json::parse(R"J({
      "login": "zoe", "favori": true, "misEnAvant": true,
      "userInfo": {"display_name": "Zoé", "description": "<b>bio</b>", "view_count": 15449, "created_at": "2019-05-02T10:00:00Z"},
      "clips": [], "liens": [{"url": "javascript:alert(1)", "label": "Piège"}],
      "stats": {"messagesTotal": 1234, "sessionsCount": 2, "estSub": true, "tierSub": "2000"}})J");
    pousser({{"presentation", {{"actif", true}, {"streamer", streamer}, {"clipEnLecture", nullptr}}},
             {"justChatting", {{"justChattingActif", true}, {"titrePersonnalise", "Tessaron"}}}});
    EXPECT_TRUE(aides::attendre_que(
        [&] {
            return premier(observateur, [](const Json& e) {
                       return e["presentation"].is_object() && e["presentation"]["nom"] == "Zoé" &&
                              e["presentation"]["badges"] == Json({"★ Favori", "⚡ Mis en avant", "SUB Tier 2"}) &&
                              e["presentation"]["stats"] == Json({"💬 1.2K messages", "🎯 2 visites"}) &&
                              e["logo"] == Json({"180px", "250px", "640px", "101"});
                   }) >= 0;
        },
        15s))
        << observateur.sortie();

    const Json goals = Json::parse(R"({"goals": [
        {"id": "g1", "type": "follower", "titre": "Followers", "cible": 100, "unite": "", "actif": true, "couleur": "#22d3ee",
         "position": {"x": 9, "y": 85, "largeur": 14, "hauteur": 6}, "valeurCourante": 40, "progression": 40},
        {"id": "g2", "type": "bits", "titre": "Bits", "cible": 10000, "unite": "bits", "actif": false, "couleur": "#a78bfa",
         "position": {"x": 30, "y": 85, "largeur": 14, "hauteur": 6}, "valeurCourante": 0, "progression": 0}],
      "encartViewers": {"actif": true, "position": {"x": 90, "y": 8, "largeur": 6, "hauteur": 5}, "valeur": 57}})");
    pousser({{"objectifs", goals}});
    EXPECT_TRUE(aides::attendre_que([&] { return premier(observateur, [](const Json& e) { return e["objectifs"] == Json::parse(R"([["g1", null, "40%"]])"); }) >= 0; }, 15s))
        << observateur.sortie();
    const auto snapshot = session.invoquer(
        "pousser_snapshot_diffusion",
        {{"snapshot",
          {{"version", 99}, {"fond", nullptr}, {"widgets", scenes_avec_camera()["scenes"][0]["widgets"]},
           {"cadreWidget", {{"actif", true}, {"style", "cyberpunk"}, {"variante", "orange-cyan"}, {"strokeWidth", 12}}}}}});
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
    EXPECT_TRUE(aides::attendre_que([&] { return premier(observateur, [](const Json& e) { return e["objectifs"] == Json::parse(R"([["g1", "oo-goal-g1", "40%"]])"); }) >= 0; }, 15s))
        << observateur.sortie();

    std::ofstream(arret) << "fin";
    EXPECT_EQ(observateur.attendre(30s), 0) << observateur.erreurs();
    EXPECT_EQ(observateur.sortie().find("ERREUR PAGE"), std::string::npos) << observateur.sortie();

    // The broadcast page's CPU during a countdown over a background video, with a presentation on stage:
    // one overlays push per second, as the dashboard sends while it counts down. Measured, not asserted,
    // and only when asked (QIV_MESURER_CPU=1): it adds seconds to every run.
    if (std::getenv("QIV_MESURER_CPU") == nullptr) return;
    aides::Processus mesure({"/usr/bin/node", (sources / "tests/e2e/ecran_attente.mjs").string(), "cpu", base, "5000"},
                            {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + dossier_artefacts().string()});
    const Json config = {{"titre", "Tessaron"}, {"afficherTitre", true}, {"afficherProgramme", false}, {"afficherChat", false},
                         {"fondAnime", false},  {"mediaData", {{"type", "video"}, {"url", "fond.webm"}, {"nom", "fond.webm"}}},
                         {"volume", 0.5},       {"programme", Json::array()}, {"styleVisuel", "defaut"}};
    Json presentation = {{"actif", true}, {"streamer", streamer}, {"clipEnLecture", {{"id", "ClipA"}, {"title", "Le saut"}}}};
    for (int reste = 90; reste > 0 && !mesure.attendre(1000ms); --reste) {
        const bool deuxieme = mesure.sortie().find("PHASE2") != std::string::npos;
        pousser({{"ecranAttente", {{"actif", true}, {"enPause", false}, {"tempsRestant", reste}, {"dureeInitiale", 90}, {"afficherMinuteur", true},
                                   {"configuration", config}, {"positions", nullptr}}},
                 {"presentation", deuxieme ? presentation : Json{{"actif", false}, {"streamer", nullptr}, {"clipEnLecture", nullptr}}}});
    }
    EXPECT_EQ(mesure.attendre(30s), 0) << mesure.sortie() << mesure.erreurs();
    std::cout << "[mesure] page de diffusion : " << mesure.sortie() << std::flush;
}

// With the real OBS: the card's start makes the waiting-screen input in "Tessaron" at the card's volume
// and switches the desktop audio off; the stop switches it back on; a second start takes the same input.
TEST(EcranAttenteE2E, AudioObsPendantLAttenteAvecLeVraiObs) {
    aides::ObsReel obs;  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    const std::string entree = "QIV Audio Écran d'attente";
    const auto entrees = [&] {
        std::size_t n = 0;
        if (const auto liste = obs.requete("GetInputList")) for (const auto& e : (*liste)["inputs"]) n += e["inputName"] == entree ? 1 : 0;
        return n;
    };
    const auto volume = [&] {
        const auto r = obs.requete("GetInputVolume", Json{{"inputName", entree}});
        return r ? (*r)["inputVolumeMul"].get<double>() : -1.0;
    };
    const auto bureau_actif = [&] {
        const auto id = obs.requete("GetSceneItemId", Json{{"sceneName", "Tessaron"}, {"sourceName", "Audio du bureau"}});
        if (!id) return false;
        const auto etat = obs.requete("GetSceneItemEnabled", Json{{"sceneName", "Tessaron"}, {"sceneItemId", (*id)["sceneItemId"]}});
        return etat && (*etat)["sceneItemEnabled"].get<bool>();
    };

    // OBS's own settings where the program looks for them: it connects by itself.
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"ui-langue", "fr"}, {"ecran-attente-config", {{"duree", 600}, {"volume", 0.3}}}});
    fs::create_directories(home / "config" / "obs-studio");
    fs::copy_file(fs::path(obs.infos("XDG_CONFIG_HOME")) / "obs-studio" / "global.ini", home / "config" / "obs-studio" / "global.ini");
    aides::SonVirtuel son(home / "run");
    ASSERT_TRUE(son.pret()) << son.erreurs();
    Session session({.home = home.chemin(), .environnement = son.environnement()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 30s)) << session.journal();
    // The program's scene (as its automatic configuration leaves it) with a desktop capture in it.
    if (!obs.requete("GetSceneItemList", Json{{"sceneName", "Tessaron"}})) ASSERT_TRUE(obs.requete("CreateScene", Json{{"sceneName", "Tessaron"}}));
    ASSERT_TRUE(obs.requete("CreateInput", Json{{"sceneName", "Tessaron"}, {"inputName", "Audio du bureau"}, {"inputKind", "pulse_output_capture"}}));
    ASSERT_TRUE(bureau_actif());

    basculer_carte(session, "ecran-attente");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.ecran-attente-carte .lancer') !== null", 10s));
    cliquer_pointeur(session, ".ecran-attente-carte .lancer");
    EXPECT_TRUE(aides::attendre_que([&] { return entrees() == 1 && !bureau_actif(); }, 20s)) << session.journal();
    EXPECT_NEAR(volume(), 0.3, 1e-6);
    // It captures the program's own sound output, not the desktop's.
    const auto reglages = obs.requete("GetInputSettings", Json{{"inputName", entree}});
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ((*reglages)["inputSettings"].value("device_id", ""), "qiv_dashboard.monitor") << reglages->dump();
    session.capture_ecran("attente-obs-lance");

    cliquer_pointeur(session, ".ecran-attente-carte .arreter");
    EXPECT_TRUE(aides::attendre_que([&] { return bureau_actif(); }, 20s)) << session.journal();
    // The streamer moves the input to another scene: the next start puts it back in "Tessaron".
    ASSERT_TRUE(obs.requete("CreateScene", Json{{"sceneName", "Pause"}}));
    ASSERT_TRUE(obs.requete("CreateSceneItem", Json{{"sceneName", "Pause"}, {"sourceName", entree}}));
    const auto id = obs.requete("GetSceneItemId", Json{{"sceneName", "Tessaron"}, {"sourceName", entree}});
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(obs.requete("RemoveSceneItem", Json{{"sceneName", "Tessaron"}, {"sceneItemId", (*id)["sceneItemId"]}}));

    // The card's volume changed, then a second start: the same input, at the new volume.
    session.executer("const r = document.querySelector('.ecran-attente-carte .volume');"
                     "r.value = '0.75'; r.dispatchEvent(new Event('input', { bubbles: true })); return null");
    cliquer_pointeur(session, ".ecran-attente-carte .lancer");
    EXPECT_TRUE(aides::attendre_que([&] { return !bureau_actif() && std::abs(volume() - 0.75) < 1e-6; }, 20s)) << session.journal();
    EXPECT_EQ(entrees(), 1u);
    EXPECT_TRUE(obs.requete("GetSceneItemId", Json{{"sceneName", "Tessaron"}, {"sourceName", entree}})) << "back in the program's scene";
    cliquer_pointeur(session, ".ecran-attente-carte .arreter");
    EXPECT_TRUE(aides::attendre_que([&] { return bureau_actif(); }, 20s)) << session.journal();
    EXPECT_EQ(session.executer("return document.querySelectorAll('.notification.type-attention').length"), 0);
    const auto journal = session.journal();
    EXPECT_NE(journal.find("[Écran d'attente] Création source audio 'QIV Audio Écran d'attente'"), std::string::npos) << journal;
    EXPECT_NE(journal.find("[Écran d'attente] Audio du bureau 'Audio du bureau' désactivé"), std::string::npos);
    EXPECT_NE(journal.find("[Écran d'attente] Audio configuré : source='QIV Audio Écran d'attente', volume=0.75"), std::string::npos);
    EXPECT_NE(journal.find("[Écran d'attente] Audio restauré"), std::string::npos);
}
