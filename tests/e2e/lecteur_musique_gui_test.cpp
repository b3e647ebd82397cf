// The music player in the real program, its sound going to a PulseAudio null sink: a stored playlist of
// two short MP3s made with ffmpeg loads without playing; a click on a row plays through the equalizer
// (an analyser tapped after the gain stage reads sound: the overlay server's CORS answer, WebKit's Web
// Audio and GStreamer all work together); with the card closed the second track follows the first; the
// top of a slider gives −12 dB read back from its filter; the server log shows the ranged audio
// requests; after a restart on the same HOME the playlist, the current track, volume, gains and modes are
// back and nothing plays, a track whose file was moved away meanwhile is said once and kept, and a play
// started by no user gesture sounds too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "aides/son_virtuel.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "e2e/sonde_audio.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

constexpr const char* element_audio = "document.querySelector('body > audio')";

std::string audio(std::string_view expression) {
    return "const a = " + std::string(element_audio) + "; return a ? " + std::string(expression) + " : null";
}

// Where the server plays each stream: "qiv_dashboard" for the program's own streams (a client's), and the
// sink of each loop of a module.
struct Routage {
    std::vector<std::string> clients, boucles;
};

Routage routage(const aides::SonVirtuel& son) {
    std::map<int, std::string> noms;
    for (const auto& p : son.pactl({"list", "sinks"})) noms[p.value("index", -1)] = p.value("name", "");
    Routage r;
    for (const auto& e : son.pactl({"list", "sink-inputs"})) {
        (e.value("client", Json()).is_null() ? r.boucles : r.clients).push_back(noms[e.value("sink", -1)]);
    }
    return r;
}

// The modules loaded on the server, as "name argument".
std::vector<std::string> modules(const aides::SonVirtuel& son) {
    std::vector<std::string> m;
    for (const auto& e : son.pactl({"list", "modules"})) m.push_back(e.value("name", "") + " " + e.value("argument", Json("")).get<std::string>());
    return m;
}

Json piste(const std::string& id, const std::string& nom, const std::string& fichier) {
    return {{"id", id}, {"nom", nom}, {"artiste", "Test"}, {"nomFichier", fichier}, {"duree", 0}};
}

void ouvrir_carte(Session& session, int pistes = 2) {
    const std::string entree = ".sidebar .entree[data-carte=lecteur-musique]";
    if (session.executer("return document.querySelector(arguments[0]) === null", Json::array({entree})) == true) {
        cliquer(session, ".sidebar .entete-groupe[data-groupe=overlays]");
    }
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('" + entree + "') !== null"));
    cliquer(session, entree);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique .onglets') !== null", 30s));
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.lecteur-musique .piste').length === " + std::to_string(pistes), 30s))
        << session.sortie();
}

}  // namespace

TEST(LecteurMusiqueE2E, LectureEgaliseurEnchainementEtRedemarrage) {
    aides::DossierTemporaire home;
    media_sinus(home.chemin(), "la.mp3", 440, 10);
    media_sinus(home.chemin(), "mi.mp3", 660, 2.5);
    bienvenue_deja_vue(home.chemin(), {{"lecteur-musique-playlist", Json::array({piste("p-la", "La", "la.mp3"), piste("p-mi", "Mi", "mi.mp3")})},
                                       {"lecteur-musique-volume", 1}});
    aides::SonVirtuel son(home / "run");
    ASSERT_TRUE(son.pret()) << son.erreurs();
    auto environnement = son.environnement();
    environnement.push_back("QIV_LOG=info,qiv_deck_2026_lib::serveur=debug");

    Session session({.home = home.chemin(), .environnement = environnement});
    {
        ASSERT_TRUE(attendre_script(session, tableau_pret));
        ASSERT_EQ(session.executer(sonde_audio), true);
        // Loaded, its first track ready, nothing playing.
        ASSERT_TRUE(attendre_script(session, audio("a.src.endsWith('/medias/la.mp3') && a.readyState >= 1"), 30s)) << session.sortie();
        EXPECT_EQ(session.executer(audio("[a.paused, a.crossOrigin, a.preload, getComputedStyle(a).display]")),
                  Json::parse(R"([true, "anonymous", "metadata", "none"])"));

        ouvrir_carte(session);
        EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .onglet.actif').dataset.onglet"), "playlist");
        cliquer_pointeur(session, ".lecteur-musique .piste[data-piste=p-la]");
        ASSERT_TRUE(attendre_script(session, "return window.__sonde.crete() > 0.01", 20s))
            << session.sortie() << session.executer(audio("[a.paused, a.error && a.error.message, a.currentTime]")).dump();
        EXPECT_EQ(session.executer("return window.__sonde.filtres.map(f => [f.type, f.frequency.value, f.Q.value])").size(), 10u);
        // The page's sound goes to the program's own sink only, whose loop brings it to the streamer's
        // output: OBS can take the music alone, and the streamer still hears it.
        {
            EXPECT_THAT(son.puits(), ::testing::UnorderedElementsAre("qiv_nul", "qiv_dashboard"));
            ASSERT_TRUE(aides::attendre_que([&] { return !routage(son).clients.empty(); }, 20s));
            const auto r = routage(son);
            EXPECT_THAT(r.clients, ::testing::Each(::testing::Eq("qiv_dashboard"))) << son.pactl({"list", "sink-inputs"}).dump();
            EXPECT_THAT(r.boucles, ::testing::ElementsAre("qiv_nul"));
            const double programme = son.crete("qiv_dashboard.monitor");
            const double streamer = son.crete("qiv_nul.monitor");
            std::cout << "[ mesure ] crête du son du programme : " << programme << ", à la sortie du streamer : " << streamer << "\n";
            EXPECT_GT(programme, 0.01) << son.pactl({"list", "sink-inputs"}).dump() << son.pactl({"list", "sinks"}).dump();
            EXPECT_GT(streamer, 0.01);
        }
        // The volume reaches the sound once: the element's own volume and the gain stage both get it, and
        // half the volume is half the amplitude after the gain, not a quarter.
        {
            // The peak over successive 150 ms windows, once three windows with sound agree, at most 40: a
            // sound that just started ramps up, and on a loaded machine the first seconds may fade out and
            // drop out or the graph stall (a window in which the context's clock did not move counts as none).
            const char* mesurer = R"(
              const s = window.__sonde;
              const fenetre = () => new Promise(f => {
                const debut = s.analyseur.context.currentTime;
                let m = 0;
                const t = setInterval(() => m = Math.max(m, s.crete()), 10);
                setTimeout(() => { clearInterval(t); f(s.analyseur.context.currentTime - debut >= 0.1 ? m : -1); }, 150);
              });
              const stable = (a, b) => a > 0.005 && b > 0.005 && Math.abs(a - b) <= 0.03 * a;
              return (async () => {
                let [a, b] = [await fenetre(), await fenetre()];
                for (let i = 0; i < 40; i++) {
                  const c = await fenetre();
                  if (stable(a, b) && stable(b, c)) return c;
                  [a, b] = [b, c];
                }
                return 0;
              })();
            )";
            const char* volume = "const v = document.querySelector('.lecteur-musique .volume input'); v.value = arguments[0];"
                                 " v.dispatchEvent(new Event('input', {bubbles: true}))";
            const double plein = session.executer(mesurer).get<double>();
            ASSERT_GT(plein, 0.01);
            session.executer(volume, Json::array({"0.5"}));
            EXPECT_NEAR(session.executer(audio("a.volume")).get<double>(), 0.5, 1e-4);
            const double moitie = session.executer(mesurer).get<double>();
            EXPECT_NEAR(moitie / plein, 0.5, 0.08) << plein << " " << moitie;
            session.executer(volume, Json::array({"1"}));
        }

        // Near the end through the progress bar; with the card closed, the second track follows the first.
        session.executer("const p = document.querySelector('.lecteur-musique .progression'); p.value = '90';"
                         " p.dispatchEvent(new Event('input', {bubbles: true}))");
        ASSERT_TRUE(attendre_script(session, audio("a.currentTime >= 8.9")));
        cliquer(session, ".carte-flottante .fermer");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique') === null"));
        ASSERT_TRUE(attendre_script(session, audio("a.src.endsWith('/medias/mi.mp3') && !a.paused && a.currentTime > 0.3"), 20s))
            << session.sortie();
        EXPECT_TRUE(attendre_script(session, "return window.__sonde.crete() > 0.01", 10s));

        // The top of the 250 Hz slider is −12 dB, written into its filter.
        ouvrir_carte(session);
        cliquer(session, ".lecteur-musique .onglet[data-onglet=equalizer]");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique input[data-bande=\"3\"]') !== null"));
        const auto b = boite(session, ".lecteur-musique input[data-bande=\"3\"]");
        glisser(session, static_cast<int>(b.x + b.largeur / 2), static_cast<int>(b.y + b.hauteur / 2), 0, -static_cast<int>(b.hauteur));
        ASSERT_TRUE(attendre_script(session, "return window.__sonde.filtres[3].gain.value === -12", 10s))
            << session.executer("return window.__sonde.filtres.map(f => f.gain.value)").dump();
        EXPECT_EQ(session.executer("return document.querySelectorAll('.lecteur-musique .bande .gain')[3].textContent"), "-12");

        // Repeat all, volume 0.4, paused: the settings follow.
        cliquer(session, ".lecteur-musique .repetition");
        session.executer("const v = document.querySelector('.lecteur-musique .volume input'); v.value = '0.4';"
                         " v.dispatchEvent(new Event('input', {bubbles: true}))");
        cliquer(session, ".lecteur-musique .lire");
        ASSERT_TRUE(attendre_script(session, audio("a.paused")));
        ASSERT_TRUE(aides::attendre_que(
            [&] {
                const Json p = fichier_parametres(session);
                if (!p.is_object()) return false;
                const Json eq = p.value("lecteur-musique-equalizer", Json::array());
                return p.value("lecteur-musique-volume", 0.0) == 0.4 && p.value("lecteur-musique-mode-repetition", "") == "tout" &&
                       eq.size() == 10 && eq[3] == -12;
            },
            10s))
            << fichier_parametres(session).dump();

        // The element read the files by ranges, answered in part.
        const auto journal = session.journal();
        EXPECT_THAT(journal, HasSubstr("GET /medias/la.mp3 (Range : aucune) → 200"));
        EXPECT_THAT(journal, HasSubstr("GET /medias/mi.mp3 (Range : aucune) → 200"));
        ASSERT_TRUE(aides::attendre_que([&] { return fichier_parametres(session).value("lecteur-musique-piste-courante", "") == "p-mi"; }, 10s))
            << fichier_parametres(session).dump();
    }

    const auto medias = home / "data" / "com.kestrune.qiv.dashboard" / "medias";
    redemarrer_meme_home(session, [&] {
        // What the program loaded on the sound server left with it.
        EXPECT_THAT(son.puits(), ::testing::ElementsAre("qiv_nul"));
        for (const auto& m : modules(son)) EXPECT_THAT(m, ::testing::Not(::testing::HasSubstr("qiv_dashboard")));
        // The first track's file moved out of the media folder while the program was closed.
        fs::rename(medias / "la.mp3", home / "la.mp3");
    });
    // The next start finds everything as it was left, the second track current, and plays nothing.
    ASSERT_EQ(session.executer(sonde_audio), true);
    ASSERT_TRUE(attendre_script(session, audio("a.src.endsWith('/medias/mi.mp3') && a.readyState >= 1"), 30s));
    EXPECT_EQ(session.executer(audio("a.paused")), true);
    // The moved track: said once, kept in the playlist, marked in the card.
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.notification .message').length === 1", 30s));
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.notification .message')].map(m => m.textContent)"),
              Json::array({"Tracks missing from the media folder (kept in the playlist): La"}));
    ouvrir_carte(session);
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.lecteur-musique .piste .nom')].map(e => e.textContent)"),
              Json::parse(R"(["La", "Mi"])"));
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.lecteur-musique .piste')].map(p => [p.dataset.piste,"
                               " p.classList.contains('courante'), p.classList.contains('introuvable')])"),
              Json::parse(R"([["p-la", false, true], ["p-mi", true, false]])"));
    fs::rename(home / "la.mp3", medias / "la.mp3");
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .volume input').value"), "0.4");
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .repetition').textContent"), "↻*");
    cliquer(session, ".lecteur-musique .onglet[data-onglet=equalizer]");
    EXPECT_EQ(session.executer("return document.querySelectorAll('.lecteur-musique .bande .gain')[3].textContent"), "-12");
    EXPECT_EQ(session.executer(audio("a.paused")), true);
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .lire').textContent"), "▶");

    // A play that no user gesture started (as a chat request on an idle player does) sounds as well.
    cliquer(session, ".lecteur-musique .onglet[data-onglet=playlist]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique .piste[data-piste=p-mi]') !== null"));
    cliquer(session, ".lecteur-musique .piste[data-piste=p-mi]");
    ASSERT_TRUE(attendre_script(session, "return window.__sonde.crete() > 0.01", 20s)) << session.sortie();
}

// With the core's music commands and a real OBS: three files chosen in the native dialog, one of them
// refused by the core, give two tracks, one error and the count, and the first plays at once; "Router
// vers OBS" creates the music input at the volume shown and the footer names it; after a restart on the
// same HOME the playlist is back and the music is routed again by itself, at the volume the card shows.
TEST(LecteurMusiqueE2E, ImportRoutageObsEtRedemarrage) {
    aides::ObsReel obs;  // before the session: the program joins OBS's loopback
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    ASSERT_TRUE(obs.requete("CreateScene", {{"sceneName", "Tessaron"}}));
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"ui-langue", "fr"}});
    fs::create_directories(home / "config" / "obs-studio");
    fs::copy_file(fs::path(obs.infos("XDG_CONFIG_HOME")) / "obs-studio" / "global.ini", home / "config" / "obs-studio" / "global.ini");
    // The dialog shows what its Audio filter lets through: two short MP3s, and a FLAC past the size limit.
    const auto choix = home / "choix";
    media_sinus(home.chemin(), "deux.mp3", 660, 3);
    media_sinus(home.chemin(), "un.mp3", 440, 3);
    fs::create_directories(choix);
    for (const auto* n : {"deux.mp3", "un.mp3"}) fs::rename(home / "data" / "com.kestrune.qiv.dashboard" / "medias" / n, choix / n);
    {
        std::ofstream lourd(choix / "lourd.flac");
        lourd.seekp(201 * 1024 * 1024);
        lourd.put('\0');
    }
    aides::SonVirtuel son(home / "run");
    ASSERT_TRUE(son.pret()) << son.erreurs();

    const auto router = [&](Session& session) {
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 30s)) << session.journal();
        cliquer_pointeur(session, ".lecteur-musique .router");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique .statut-obs')?.textContent.trim() === 'OBS : QIV Musique'", 20s))
            << session.executer("return [...document.querySelectorAll('.notification')].map(n => n.textContent)").dump();
    };
    Session session({.home = home.chemin(), .environnement = son.environnement()});
    {
        ASSERT_TRUE(attendre_script(session, tableau_pret));
        ASSERT_EQ(session.executer(sonde_audio), true);
        ouvrir_carte(session, 0);
        const auto avant = fenetres_visibles(session);
        cliquer_pointeur(session, ".lecteur-musique .ajouter");
        choisir_tous_fichiers(session, avant, choix);
        ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.lecteur-musique .piste').length === 2", 30s))
            << session.sortie();
        ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.notification').length === 2"));
        EXPECT_EQ(session.executer("return [...document.querySelectorAll('.notification .message')].map(m => m.textContent)"),
                  Json::array({"Erreur import : Fichier audio trop volumineux (201 Mio, max 200 Mio)", "2 piste(s) ajoutée(s) à la playlist"}));
        EXPECT_EQ(session.executer("return [...document.querySelectorAll('.lecteur-musique .piste .nom')].map(e => e.textContent)"),
                  Json::parse(R"(["deux", "un"])"));
        ASSERT_TRUE(attendre_script(session, "return window.__sonde.crete() > 0.01", 20s)) << session.sortie();

        session.executer("const v = document.querySelector('.lecteur-musique .volume input'); v.value = '0.35';"
                         " v.dispatchEvent(new Event('input', {bubbles: true}))");
        router(session);
        const auto volume = obs.requete("GetInputVolume", {{"inputName", "QIV Musique"}});
        ASSERT_TRUE(volume) << volume.error();
        EXPECT_NEAR((*volume)["inputVolumeMul"].get<double>(), 0.35, 1e-6);
        const auto elements = obs.requete("GetSceneItemList", {{"sceneName", "Tessaron"}});
        ASSERT_TRUE(elements) << elements.error();
        EXPECT_THAT((*elements)["sceneItems"].dump(), HasSubstr("\"sourceName\":\"QIV Musique\""));
        // OBS captures the program's own sound, not the whole desktop's.
        const auto reglages = obs.requete("GetInputSettings", {{"inputName", "QIV Musique"}});
        ASSERT_TRUE(reglages) << reglages.error();
        EXPECT_EQ((*reglages)["inputKind"], "pulse_output_capture");
        EXPECT_EQ((*reglages)["inputSettings"].value("device_id", ""), "qiv_dashboard.monitor") << reglages->dump();
        // Both tracks and the volume reach the settings file before the program is closed.
        ASSERT_TRUE(aides::attendre_que(
            [&] {
                const Json p = fichier_parametres(session);
                return p.is_object() && p.value("lecteur-musique-playlist", Json::array()).size() == 2 &&
                       p.value("lecteur-musique-volume", 0.0) == 0.35 && p.value("lecteur-musique-source-obs", "") == "QIV Musique";
            },
            10s))
            << fichier_parametres(session).dump();
    }

    // The input's volume moved in OBS (the card sends no later volume); the next start routes the music
    // again by itself, at the volume the card shows.
    ASSERT_TRUE(obs.requete("SetInputVolume", {{"inputName", "QIV Musique"}, {"inputVolumeMul", 0.9}}));
    redemarrer_meme_home(session);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.statut-obs.vert') !== null", 30s)) << session.journal();
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const auto v = obs.requete("GetInputVolume", {{"inputName", "QIV Musique"}});
            return v && std::abs((*v)["inputVolumeMul"].get<double>() - 0.35) < 1e-6;
        },
        20s))
        << session.journal();
    ouvrir_carte(session);
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .statut-obs')?.textContent.trim()"), "OBS : QIV Musique");
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .router')"), nullptr);
    EXPECT_EQ(session.executer("return document.querySelectorAll('.notification.type-erreur').length"), 0);
}
