// The music player in the real program, its sound going to a PulseAudio null sink: a stored playlist of
// two short MP3s made with ffmpeg loads without playing; a click on a row plays through the equalizer
// (an analyser tapped after the gain stage reads sound: the overlay server's CORS answer, WebKit's Web
// Audio and GStreamer all work together); with the card closed the second track follows the first; the
// top of a slider gives −12 dB read back from its filter; the server log shows the ranged audio
// requests; after a restart the playlist, volume, gains and modes are back and nothing plays, and a play
// started by no user gesture sounds too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "aides/aides.hpp"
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

Json piste(const std::string& id, const std::string& nom, const std::string& fichier) {
    return {{"id", id}, {"nom", nom}, {"artiste", "Test"}, {"nomFichier", fichier}, {"duree", 0}};
}

void ouvrir_carte(Session& session) {
    const std::string entree = ".sidebar .entree[data-carte=lecteur-musique]";
    if (session.executer("return document.querySelector(arguments[0]) === null", Json::array({entree})) == true) {
        cliquer(session, ".sidebar .entete-groupe[data-groupe=overlays]");
    }
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('" + entree + "') !== null"));
    cliquer(session, entree);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique .onglets') !== null", 30s));
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.lecteur-musique .piste').length === 2", 30s))
        << session.sortie();
}

}  // namespace

TEST(LecteurMusiqueE2E, LectureEgaliseurEnchainementEtRedemarrage) {
    aides::DossierTemporaire home;
    media_sinus(home.chemin(), "la.mp3", 440, 4);
    media_sinus(home.chemin(), "mi.mp3", 660, 2.5);
    bienvenue_deja_vue(home.chemin(), {{"lecteur-musique-playlist", Json::array({piste("p-la", "La", "la.mp3"), piste("p-mi", "Mi", "mi.mp3")})},
                                       {"lecteur-musique-volume", 1}});
    aides::SonVirtuel son(home / "run");
    ASSERT_TRUE(son.pret()) << son.erreurs();
    auto environnement = son.environnement();
    environnement.push_back("QIV_LOG=info,qiv_deck_2026_lib::serveur=debug");

    {
        Session session({.home = home.chemin(), .environnement = environnement});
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
        // The volume reaches the sound once: the element's own volume and the gain stage both get it, and
        // half the volume is half the amplitude after the gain, not a quarter.
        {
            const char* mesurer = "return new Promise(f => { let m = 0; const t = setInterval(() => m = Math.max(m, window.__sonde.crete()), 10);"
                                  " setTimeout(() => { clearInterval(t); f(m); }, 300); })";
            const char* volume = "const v = document.querySelector('.lecteur-musique .volume input'); v.value = arguments[0];"
                                 " v.dispatchEvent(new Event('input', {bubbles: true}))";
            const double plein = session.executer(mesurer).get<double>();
            session.executer(volume, Json::array({"0.5"}));
            // Wait for the quieter sound to reach the analyser (a loaded machine renders late), then measure.
            ASSERT_TRUE(attendre_script(session, "return window.__sonde.crete() < " + std::to_string(plein * 0.7), 10s)) << plein;
            const double moitie = session.executer(mesurer).get<double>();
            EXPECT_GT(plein, 0.01);
            EXPECT_NEAR(moitie / plein, 0.5, 0.08) << plein << " " << moitie;
            session.executer(volume, Json::array({"1"}));
        }

        // With the card closed, the second track follows the first.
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
        EXPECT_NEAR(session.executer(audio("a.volume")).get<double>(), 0.4, 1e-4);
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
        session.fermer_session();
        ASSERT_TRUE(session.attendre_fin_programme());
    }

    // The next start finds everything as it was left, and plays nothing.
    Session session({.home = home.chemin(), .environnement = environnement});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_EQ(session.executer(sonde_audio), true);
    ouvrir_carte(session);
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.lecteur-musique .piste .nom')].map(e => e.textContent)"),
              Json::parse(R"(["La", "Mi"])"));
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .volume input').value"), "0.4");
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .repetition').textContent"), "↻*");
    cliquer(session, ".lecteur-musique .onglet[data-onglet=equalizer]");
    EXPECT_EQ(session.executer("return document.querySelectorAll('.lecteur-musique .bande .gain')[3].textContent"), "-12");
    ASSERT_TRUE(attendre_script(session, audio("a.src.endsWith('/medias/la.mp3') && a.readyState >= 1"), 30s));
    EXPECT_EQ(session.executer(audio("a.paused")), true);
    EXPECT_EQ(session.executer("return document.querySelector('.lecteur-musique .lire').textContent"), "▶");

    // A play that no user gesture started (as a chat request on an idle player does) sounds as well.
    cliquer(session, ".lecteur-musique .onglet[data-onglet=playlist]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.lecteur-musique .piste[data-piste=p-mi]') !== null"));
    cliquer(session, ".lecteur-musique .piste[data-piste=p-mi]");
    ASSERT_TRUE(attendre_script(session, "return window.__sonde.crete() > 0.01", 20s)) << session.sortie();
}
