// Restarts the streamer meets, in the real program: the window's size, place and maximised state found
// again at the next start (with a window manager, openbox, as on a desktop); and the in-app restart,
// confirmed in its native question, keeping the OBS password saved in the vault in each way the README
// starts the program: on a desktop session and in the no-display mode of scripts/lancer.sh, whose
// virtual display, session bus and keyring live only as long as the program's process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "hote/geometrie_fenetre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

constexpr const char* interieur = "return [window.innerWidth, window.innerHeight]";

std::optional<GeometrieFenetre> geometrie_sauvee(const Session& session) {
    return lire_geometrie_fenetre(session.home() / "state" / "com.kestrune.qiv.dashboard" / fichier_geometrie_fenetre);
}

bool maximisee_selon_x(const Session& session, const std::string& fenetre) {
    aides::Processus xprop({"/usr/bin/xprop", "-id", fenetre, "_NET_WM_STATE"}, affichage_programme(session));
    if (xprop.attendre(10s) != 0) return false;
    const auto sortie = xprop.sortie();
    return sortie.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos && sortie.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

// True once a window manager has announced itself on the root window (its check window only carries a
// _NET_WM_NAME, which a search by name does not see).
bool gestionnaire_pret(const Session& session) {
    aides::Processus xprop({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, affichage_programme(session));
    return xprop.attendre(10s) == 0 && xprop.sortie().find("window id") != std::string::npos;
}

// The output of an X tool run on the program's display, or empty.
std::string sortie_outil(const Session& session, std::vector<std::string> commande) {
    aides::Processus outil(std::move(commande), affichage_programme(session));
    return outil.attendre(10s) == 0 ? outil.sortie() : std::string();
}

// A double click on the window's title bar, which openbox turns into maximise or restore. The title bar
// is the top of the frame the window manager put around the window: its height is the frame's top
// extent, and the window's own top left corner is read from the X server itself.
void double_clic_titre(const Session& session, const std::string& fenetre) {
    const auto info = sortie_outil(session, {"/usr/bin/xwininfo", "-id", fenetre});
    const auto valeur = [&](std::string_view cle) {
        const auto p = info.find(cle);
        return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + cle.size());
    };
    const int x = valeur("Absolute upper-left X:");
    const int y = valeur("Absolute upper-left Y:");
    const auto extents = sortie_outil(session, {"/usr/bin/xprop", "-id", fenetre, "_NET_FRAME_EXTENTS"});
    int gauche = 0, droite = 0, haut = 0, bas = 0;
    const auto egal = extents.find('=');
    ASSERT_NE(egal, std::string::npos) << extents;
    ASSERT_EQ(std::sscanf(extents.c_str() + egal + 1, " %d, %d, %d, %d", &gauche, &droite, &haut, &bas), 4) << extents;
    ASSERT_GE(x, 0) << info;
    ASSERT_GT(haut, 2) << extents;
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "mousemove", std::to_string(x + 200), std::to_string(y - haut / 2), "click", "--repeat", "2",
                                          "--delay", "80", "1"}));
}

}  // namespace

TEST(RedemarrageE2E, TailleEmplacementEtAgrandissementDeLaFenetre) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    EXPECT_EQ(session.executer(interieur), Json::array({1280, 720}));
    aides::Processus openbox({"/usr/bin/openbox", "--sm-disable"}, affichage_programme(session));
    ASSERT_TRUE(aides::attendre_que([&] { return gestionnaire_pret(session); }, 20s));

    // Made smaller and moved, as a user drags its corner and its title.
    auto fenetre = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_FALSE(fenetre.empty());
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "windowsize", fenetre, "1000", "640", "windowmove", fenetre, "140", "90"}));
    ASSERT_TRUE(attendre_script(session, "return window.innerWidth === 1000 && window.innerHeight === 640")) << session.executer(interieur);
    ASSERT_TRUE(aides::attendre_que([&] { const auto g = geometrie_sauvee(session); return g && g->largeur == 1000 && g->hauteur == 640; }, 20s));
    const auto avant = geometrie_fenetre(session, fenetre);
    ASSERT_TRUE(avant);

    auto debut = redemarrer_meme_home(session);
    fenetre = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_TRUE(attendre_script(session, "return window.innerWidth === 1000 && window.innerHeight === 640")) << session.executer(interieur);
    ASSERT_TRUE(aides::attendre_que([&] { const auto g = geometrie_fenetre(session, fenetre); return g && g->x == avant->x && g->y == avant->y; }, 20s))
        << geometrie_fenetre(session, fenetre)->x << "," << geometrie_fenetre(session, fenetre)->y << " au lieu de " << avant->x << "," << avant->y;

    // Maximised by a double click on its title: maximised again at the next start, and back to its own
    // size when restored.
    double_clic_titre(session, fenetre);
    ASSERT_TRUE(aides::attendre_que([&] { const auto g = geometrie_sauvee(session); return g && g->maximisee; }, 20s));
    EXPECT_EQ(geometrie_sauvee(session)->largeur, 1000);
    debut = redemarrer_meme_home(session);
    fenetre = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_TRUE(aides::attendre_que([&] { return maximisee_selon_x(session, fenetre); }, 20s)) << session.journal().substr(debut);
    EXPECT_TRUE(attendre_script(session, "return window.innerWidth > 1200 && window.innerHeight > 700")) << session.executer(interieur);
    session.capture_ecran("fenetre-agrandie-apres-redemarrage");
    double_clic_titre(session, fenetre);
    EXPECT_TRUE(attendre_script(session, "return window.innerWidth === 1000 && window.innerHeight === 640")) << session.executer(interieur);
    ASSERT_TRUE(aides::attendre_que([&] { const auto g = geometrie_sauvee(session); return g && !g->maximisee; }, 20s));
}

// The password typed once in the welcome card, then the program restarted from its top bar's button:
// the restarted program connects to OBS by itself with the password it reads back from the vault, whose
// key the Secret Service of the same session still holds.
TEST(RedemarrageE2E, RedemarrageDansLAppliGardeLeMotDePasseObs) {
    const std::string mot_de_passe = "mot-de-passe-obs-47";
    enum class Lancement { bureau, sans_affichage };
    for (const auto lancement : {Lancement::bureau, Lancement::sans_affichage}) {
        SCOPED_TRACE(lancement == Lancement::bureau ? "session de bureau" : "sans affichage (scripts/lancer.sh)");
        aides::ServeurObsFactice obs({.mot_de_passe = mot_de_passe});
        aides::DossierTemporaire home;
        Options options{.home = home.chemin()};
        if (lancement == Lancement::sans_affichage) {
            // As scripts/lancer.sh starts it without a display: the keyring's password on standard input.
            options.trousseau = false;
            options.lanceur = {"/bin/sh", "-c", "printf 'trousseau-47\\n' | exec sh \"$0\" \"$@\"",
                               std::string(QIV_SOURCES) + "/scripts/sans_affichage.sh"};
        }
        Session session(options);
        ASSERT_TRUE(attendre_script(session, tableau_pret)) << session.erreurs();
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue [data-bloc=obs]') !== null", 30s));
        saisir(session, "[data-bloc=obs] input[type=text]", obs.url());
        saisir(session, "[data-bloc=obs] input[type=password]", mot_de_passe);
        cliquer_pointeur(session, "[data-bloc=obs] button.principal");
        ASSERT_TRUE(aides::ServeurObsFactice::attendre([&] { return obs.identifications() == 1; }, 30s)) << session.journal();
        const pid_t pid = pid_programme(session);
        ASSERT_GT(pid, 0);

        // The top bar's restart, confirmed in its native question.
        cliquer(session, ".modale-bienvenue .fermer");
        cliquer(session, ".controle-restart");
        const auto question = attendre_fenetre(session, "Confirmation");
        ASSERT_FALSE(question.empty()) << session.journal();
        cliquer_fenetre(session, question, 0.75, 0.85);  // "Oui", right of "Non"

        ASSERT_TRUE(aides::ServeurObsFactice::attendre([&] { return obs.identifications() == 2; }, 60s))
            << session.journal() << session.erreurs();
        const auto journal = session.journal();
        EXPECT_THAT(journal, HasSubstr("[App] Redémarrage demandé"));
        EXPECT_EQ(aides::occurrences(journal, "[App] Démarrage"), 2u) << journal;
        EXPECT_THAT(journal, ::testing::Not(HasSubstr("Keyring")));
        EXPECT_THAT(journal, ::testing::Not(HasSubstr(mot_de_passe)));
        // The same process, under the same parent: whatever started it is still there.
        EXPECT_EQ(pid_programme(session), pid);
    }
}
