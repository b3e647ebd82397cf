// The OBS page on the real program with a real OBS 29, driven by real pointer and keyboard input: the
// start-up connection with the password OBS wrote, a wrong password typed, scenes and sources, OBS
// stopped and started again, recording (pause included, then an .mp4 named after a title), streaming to
// a local RTMP sink watched by the statistics card, the stream key kept out of the log and the settings
// file, and a profile created, switched to and deleted. Every card is captured as an artefact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

using HorlogeStable = std::chrono::steady_clock;

std::string texte(Session& session, const std::string& selecteur) {
    const Json r = session.executer("return document.querySelector(arguments[0])?.textContent?.replace(/\\s+/g, ' ').trim() ?? null",
                                    Json::array({selecteur}));
    return r.is_string() ? r.get<std::string>() : std::string();
}

bool attendre_texte(Session& session, const std::string& selecteur, const std::string& attendu, std::chrono::seconds delai = 20s) {
    return aides::attendre_que([&] { return texte(session, selecteur) == attendu; }, delai);
}

bool present(Session& session, const std::string& selecteur) {
    return session.executer("return document.querySelector(arguments[0]) !== null", Json::array({selecteur})) == true;
}

// Notifications stack over the right of the cards: they are closed by their ✕ before a click there.
void fermer_notifications(Session& session) {
    while (present(session, ".notification .fermer")) cliquer_pointeur(session, ".notification .fermer");
}

// Closes the open cards by their ✕, then opens `carte` from its sidebar group, by pointer.
void ouvrir(Session& session, const std::string& groupe, const std::string& carte) {
    fermer_notifications(session);
    while (present(session, ".carte-flottante .fermer")) cliquer_pointeur(session, ".carte-flottante .fermer");
    const std::string entree = ".sidebar .entree[data-carte=" + carte + "]";
    if (!present(session, entree)) cliquer_pointeur(session, "[data-groupe=" + groupe + "]");
    cliquer_pointeur(session, entree);
    ASSERT_TRUE(attendre_script(
        session, "return document.querySelector('.carte-flottante[data-carte=" + carte + "] .corps > :is(.carte-obs, .miniatures, .connexions)') !== null",
        20s))
        << carte;
}

// Real keys sent to the focused element: printable characters and WebDriver key codes.
void taper(Session& session, const std::vector<std::string>& touches) {
    Json actions = Json::array();
    for (const auto& t : touches) {
        actions.push_back({{"type", "keyDown"}, {"value", t}});
        actions.push_back({{"type", "keyUp"}, {"value", t}});
    }
    session.actions(Json::array({Json{{"type", "key"}, {"id", "clavier"}, {"actions", std::move(actions)}}}));
}

std::vector<fs::path> fichiers(const fs::path& dossier) {
    std::vector<fs::path> liste;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dossier, ec)) liste.push_back(e.path());
    return liste;
}

// The recording card shows at least one second recorded ("HH:MM:SS" texts compare in time order).
constexpr const char* une_seconde_enregistree =
    "return (document.querySelector('.enregistrement .duree')?.textContent ?? '') >= '00:00:01'";

// Whether a notification showing `message` appears within the delay.
bool attendre_notification(Session& session, const std::string& message, std::chrono::seconds delai = 20s) {
    return aides::attendre_que(
        [&] {
            return session.executer("return [...document.querySelectorAll('.notification .message')]"
                                    ".some((m) => m.textContent === arguments[0])",
                                    Json::array({message})) == true;
        },
        delai);
}

}  // namespace

TEST(PageObsE2E, ConnexionScenesEnregistrementStreamingEtProfilsAvecUnVraiObs) {
    aides::ObsReel obs;  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Jeu"}}));
    ASSERT_TRUE(obs.requete("CreateInput", {{"sceneName", "Jeu"},
                                            {"inputName", "Couleur"},
                                            {"inputKind", "color_source_v3"},
                                            {"inputSettings", {{"color", 4278222848u}, {"width", 640}, {"height", 360}}}}));
    const fs::path enregistrements = obs.infos("ENREGISTREMENTS");

    // OBS's own settings where the program looks for them: it connects by itself with OBS's password.
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    const fs::path parametres = home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat";
    Json reglages = lire_json(aides::lire_fichier(parametres));
    reglages["ui-langue"] = "fr";
    aides::ecrire_fichier(parametres, reglages.dump());
    fs::create_directories(home / "config" / "obs-studio");
    fs::copy_file(fs::path(obs.infos("XDG_CONFIG_HOME")) / "obs-studio" / "global.ini", home / "config" / "obs-studio" / "global.ini");
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 30s)) << session.journal();

    // The connection card: a wrong password typed gives its explanation; the right one connects again.
    ouvrir(session, "connexions", "connexions-obs");
    ASSERT_TRUE(attendre_texte(session, "[data-carte=connexions-obs] [data-bloc=obs] .statut", "Connecté"));
    session.capture_ecran("obs-carte-connexion-connecte");
    cliquer_pointeur(session, "[data-carte=connexions-obs] [data-action=deconnecter-obs]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-carte=connexions-obs] [data-bloc=obs] input[type=password]') !== null"));
    saisir(session, "[data-carte=connexions-obs] [data-bloc=obs] input[type=password]", "pas-le-bon-mot-de-passe");
    cliquer_pointeur(session, "[data-carte=connexions-obs] [data-action=connecter-obs]");
    ASSERT_TRUE(attendre_texte(session, "[data-carte=connexions-obs] [data-bloc=obs] .erreur strong", "Mot de passe incorrect")) << session.journal();
    session.capture_ecran("obs-carte-connexion-mauvais-mot-de-passe");
    saisir(session, "[data-carte=connexions-obs] [data-bloc=obs] input[type=password]", obs.infos("MOT_DE_PASSE"));
    cliquer_pointeur(session, "[data-carte=connexions-obs] [data-action=connecter-obs]");
    ASSERT_TRUE(attendre_texte(session, "[data-carte=connexions-obs] [data-bloc=obs] .statut", "Connecté", 30s));

    // Scenes: a click makes "Jeu" OBS's program scene, and the card follows; its sources are shown.
    ouvrir(session, "connexions", "scenes-obs");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.tuile img').length >= 2", 30s));
    session.capture_ecran("obs-carte-scenes");
    cliquer_pointeur(session, ".tuile[aria-label='Scène Jeu']");
    ASSERT_TRUE(aides::attendre_que([&] { return obs.scene_programme() == "Jeu"; }, 20s)) << obs.scene_programme();
    ASSERT_TRUE(attendre_texte(session, ".tuile.active .nom", "Jeu"));
    ouvrir(session, "connexions", "sources-obs");
    ASSERT_TRUE(attendre_texte(session, ".sources figcaption", "Couleur"));
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.sources figure img')?.src.startsWith('data:image/png') === true"));
    EXPECT_EQ(texte(session, ".sources h3"), "Sources — Jeu");
    session.capture_ecran("obs-carte-sources");

    // OBS stopped and started again: the program joins it on its own and reads its scenes anew (OBS
    // comes back on its start-up scene).
    ouvrir(session, "connexions", "scenes-obs");
    obs.arreter();
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') === null", 20s));
    obs.demarrer();
    const auto pret = HorlogeStable::now();
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 60s)) << session.journal();
    const auto connecte = HorlogeStable::now();
    ASSERT_TRUE(attendre_texte(session, ".tuile.active .nom", "Scene", 30s));
    ASSERT_TRUE(attendre_script(session,
                                "const t = [...document.querySelectorAll('.tuile')];"
                                "return t.length === 2 && t.every((x) => x.querySelector('img'))",
                                30s));
    const auto miniatures = HorlogeStable::now();
    using ms = std::chrono::milliseconds;
    std::cout << "[mesure] OBS prêt → connecté : " << std::chrono::duration_cast<ms>(connecte - pret).count()
              << " ms ; connecté → toutes les miniatures : " << std::chrono::duration_cast<ms>(miniatures - connecte).count()
              << " ms\n";

    // Recording: start, pause, resume, stop write a file in OBS's recording folder.
    ouvrir(session, "connexions", "enregistrement");
    const auto avant = fichiers(enregistrements).size();
    cliquer_pointeur(session, ".enregistrement button.demarrer-arreter");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.enregistrement .statut.actif') !== null")) << session.journal();
    ASSERT_TRUE(attendre_script(session, une_seconde_enregistree)) << session.journal();
    cliquer_pointeur(session, ".enregistrement button.pause-reprise");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.enregistrement .statut.pause') !== null")) << session.journal();
    session.capture_ecran("obs-carte-enregistrement-pause");
    cliquer_pointeur(session, ".enregistrement button.pause-reprise");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.enregistrement .statut.actif') !== null"));
    cliquer_pointeur(session, ".enregistrement button.demarrer-arreter");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.enregistrement .statut.inactif') !== null"));
    ASSERT_TRUE(aides::attendre_que([&] { return fichiers(enregistrements).size() > avant; }, 20s));

    // Simple mode, mp4 and a title: the next recording is an .mp4 named after the title.
    EXPECT_EQ(session.executer("return document.querySelector('[data-champ=mode]').value"), "Simple");
    session.executer("document.querySelector('[data-champ=format]').focus()");
    taper(session, {"M", "P"});
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-champ=format]').value === 'mp4'"));
    fermer_notifications(session);
    saisir(session, "[data-champ=titre]", "Essai QA");
    cliquer_pointeur(session, ".enregistrement button.appliquer");
    ASSERT_TRUE(attendre_notification(session, "Paramètres d'enregistrement appliqués"))
        << texte(session, ".conteneur-notifications");
    session.capture_ecran("obs-carte-enregistrement-parametres");
    cliquer_pointeur(session, ".enregistrement button.demarrer-arreter");
    ASSERT_TRUE(attendre_script(session, une_seconde_enregistree)) << session.journal();
    cliquer_pointeur(session, ".enregistrement button.demarrer-arreter");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.enregistrement .statut.inactif') !== null"));
    fs::path mp4;
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            for (const auto& f : fichiers(enregistrements)) {
                if (f.filename().string().starts_with("Essai QA ") && f.extension() == ".mp4") mp4 = f;
            }
            return !mp4.empty();
        },
        20s))
        << [&] {
               std::string noms;
               for (const auto& f : fichiers(enregistrements)) noms += f.filename().string() + " | ";
               return noms + obs.requete("GetProfileParameter", {{"parameterCategory", "SimpleOutput"}, {"parameterName", "RecFormat"}})->dump() +
                      obs.requete("GetProfileParameter", {{"parameterCategory", "Output"}, {"parameterName", "FilenameFormatting"}})->dump();
           }();
    std::string sonde;
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            aides::Processus ffprobe({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=format_name,duration", "-of",
                                      "default=noprint_wrappers=1", mp4.string()});
            sonde = ffprobe.attendre(20s) == 0 ? ffprobe.sortie() : ffprobe.erreurs();
            return sonde.find("format_name=mov,mp4") != std::string::npos;
        },
        20s))
        << sonde;

    // Streaming to a local RTMP sink (the profile's own service): the statistics card shows the stream
    // live, at the profile's bitrate.
    aides::Processus puits({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-listen", "1", "-f", "flv", "-i",
                            "rtmp://127.0.0.1:1935/live/k", "-c", "copy", "-f", "null", "-"});
    ouvrir(session, "streaming", "streaming");
    cliquer_pointeur(session, ".streaming button.demarrer-arreter");
    ASSERT_TRUE(attendre_texte(session, ".streaming .statut", "En direct", 30s)) << session.journal();
    session.capture_ecran("obs-carte-streaming-direct");
    ouvrir(session, "streaming", "stats-stream");
    ASSERT_TRUE(attendre_texte(session, ".stats-stream .badge", "EN DIRECT", 20s));
    // The bitrate of the last second, once the curve has samples, within 25 % of the profile's video and
    // audio bitrates.
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.stats-stream svg') !== null", 20s));
    const int profil = 1000 + 128;
    std::string kbps;
    const bool dans_la_marge = aides::attendre_que(
        [&] {
            kbps = texte(session, ".stats-stream .kbps");
            if (kbps.find(" kbps") == std::string::npos) return false;
            const int mesure = std::stoi(kbps);
            return mesure >= profil * 3 / 4 && mesure <= profil * 5 / 4;
        },
        20s);
    std::cout << "[mesure] débit affiché : " << kbps << "\n";
    EXPECT_TRUE(dans_la_marge) << kbps;
    session.capture_ecran("obs-carte-stats-stream");
    // What the statistics poll costs the page: its command's round trip while live.
    const Json cout_poll = session.executer(
        "const t0 = performance.now(); for (let i = 0; i < 20; i++) await window.__QIV__.invoke('obs_stats_stream', {});"
        "return (performance.now() - t0) / 20;");
    std::cout << "[mesure] obs_stats_stream en direct : " << cout_poll.dump() << " ms par appel\n";
    ouvrir(session, "streaming", "streaming");
    cliquer_pointeur(session, ".streaming button.demarrer-arreter");
    ASSERT_TRUE(attendre_texte(session, ".streaming .statut", "Arrêté", 30s));
    puits.attendre(10s);

    // The stream key typed and applied goes to OBS, and to neither the log nor the settings file.
    const std::string cle = "live_e2e_cle_secrete_8842";
    fermer_notifications(session);
    saisir(session, ".streaming .cle-stream", cle);
    cliquer_pointeur(session, ".streaming button.appliquer");
    ASSERT_TRUE(attendre_notification(session, "Configuration de streaming appliquée à OBS"))
        << texte(session, ".conteneur-notifications");
    const auto service = obs.requete("GetStreamServiceSettings");
    ASSERT_TRUE(service) << service.error();
    EXPECT_EQ(service->value("streamServiceType", ""), "rtmp_common");
    EXPECT_EQ((*service)["streamServiceSettings"].value("key", ""), cle);
    EXPECT_THAT(session.journal(), Not(HasSubstr(cle)));
    EXPECT_THAT(aides::lire_fichier(session.dossier_donnees() / "qiv-config.dat"), Not(HasSubstr(cle)));
    EXPECT_THAT(aides::lire_fichier(session.dossier_donnees() / "qiv-config.dat"), Not(HasSubstr(obs.infos("MOT_DE_PASSE"))));

    // Profiles: "QA" created with Enter (OBS switches to it), switched back to "P", then deleted in two steps.
    ouvrir(session, "connexions", "profils");
    ASSERT_TRUE(attendre_texte(session, ".profils h3", "Profils OBS (1)"));
    saisir(session, ".profils .creation input", "QA");
    taper(session, {"\uE007"});
    ASSERT_TRUE(attendre_texte(session, ".profils .profil.actif .nom", "QA", 30s)) << session.journal();
    cliquer_pointeur(session, ".profils [aria-label='Profil P']");
    ASSERT_TRUE(attendre_texte(session, ".profils .profil.actif .nom", "P", 30s));
    const auto courant = obs.requete("GetProfileList");
    ASSERT_TRUE(courant);
    EXPECT_EQ(courant->value("currentProfileName", ""), "P");
    cliquer_pointeur(session, ".profils [aria-label='Supprimer le profil QA']");
    session.capture_ecran("obs-carte-profils-confirmation");
    cliquer_pointeur(session, ".profils .confirmer");
    ASSERT_TRUE(attendre_texte(session, ".profils h3", "Profils OBS (1)", 30s));
    const auto restants = obs.requete("GetProfileList");
    ASSERT_TRUE(restants);
    EXPECT_EQ((*restants)["profiles"], Json::array({"P"}));
}
