// A co-stream between two streamers, each with the real program (own HOME, session bus and display) on
// the community fake, each one's overlay page in headless Chromium with a fake camera (as OBS's browser
// source would show it): A invites and B accepts with real clicks; both pages connect and show the other
// camera; B's camera, busy at first, is switched on later and renegotiates; A hangs up and both layers go.
// A's own broadcast window (WebKitGTK, without WebRTC) is open throughout: alone on the relay it makes
// the card say the video needs OBS's browser source, and it never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/communaute_factice.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

const fs::path sources = QIV_SOURCES;
constexpr const char* carte = ".carte-flottante[data-carte=reseau-social]";

std::string dans_carte(std::string_view selecteur) { return fmt::format("{} {}", carte, selecteur); }

std::string texte_carte(Session& session) {
    return session.executer(fmt::format("return document.querySelector('{}')?.textContent ?? ''", carte)).get<std::string>();
}

bool carte_contient(Session& session, std::string_view texte, std::chrono::seconds delai = 30s) {
    return attendre_script(session, fmt::format("return (document.querySelector('{}')?.textContent ?? '').includes({})", carte,
                                                Json(std::string(texte)).dump()),
                           delai);
}

// The social card opened from the sidebar and signed in by typing, as a streamer does.
void se_connecter(Session& session, std::string_view nom) {
    cliquer(session, "[data-groupe=communaute]");
    cliquer_pointeur(session, ".entree[data-carte=reseau-social]");
    ASSERT_TRUE(attendre_script(session, fmt::format("return !!document.querySelector('{}')", dans_carte("input[name=username]"))))
        << session.journal();
    saisir(session, dans_carte("input[name=username]"), nom);
    saisir(session, dans_carte("input[name=password]"), "secret-123");
    cliquer_pointeur(session, dans_carte("button[type=submit]"));
    ASSERT_TRUE(carte_contient(session, "En ligne")) << texte_carte(session);
}

void onglet_costream(Session& session) {
    ASSERT_TRUE(attendre_script(session, fmt::format("return [...document.querySelectorAll('{}')].some(b => b.textContent === 'Co-stream')",
                                                     dans_carte(".onglets button"))));
    cliquer_pointeur(session, dans_carte(".onglets button:nth-child(3)"));
}

Json parametres(const aides::CommunauteFactice& service) {
    return {{"reseau-social-api-base", service.base()}, {"reseau-social-ws-base", service.base_websocket()}, {"costream-serveurs-stun", Json::array()}};
}

}  // namespace

TEST(CostreamE2E, DeuxProgrammesSePartagentLeurCamera) {
    aides::CommunauteFactice service;
    aides::DossierTemporaire home_a, home_b;
    bienvenue_deja_vue(home_a.chemin(), parametres(service));
    bienvenue_deja_vue(home_b.chemin(), parametres(service));
    const auto port_a = aides::port_libre();
    auto port_b = aides::port_libre();
    while (port_b == port_a) port_b = aides::port_libre();
    Session a({.home = home_a.chemin(), .environnement = {fmt::format("QIV_TEST_PORT_DIFFUSION={}", port_a)}});
    Session b({.home = home_b.chemin(), .environnement = {fmt::format("QIV_TEST_PORT_DIFFUSION={}", port_b)}});
    ASSERT_TRUE(attendre_script(a, tableau_pret));
    ASSERT_TRUE(attendre_script(b, tableau_pret));
    ASSERT_EQ(a.invoquer("port_diffusion"), Resultat<Json>(Json(port_a)));
    ASSERT_EQ(b.invoquer("port_diffusion"), Resultat<Json>(Json(port_b)));

    // Two accounts that are friends.
    const auto compte = [&](Session& s, const char* nom) {
        auto r = s.invoquer("qiv_inscrire", {{"apiBase", service.base()}, {"username", nom}, {"password", "secret-123"}});
        EXPECT_TRUE(r) << r.error();
        return r ? (*r)["token"].get<std::string>() : std::string();
    };
    const auto jeton_a = compte(a, "ana");
    const auto jeton_b = compte(b, "bob");
    const auto id_b = service.utilisateur_du_token(jeton_b).value_or("");
    ASSERT_TRUE(a.invoquer("qiv_envoyer_demande", {{"apiBase", service.base()}, {"token", jeton_a}, {"toUserId", id_b}}));
    const auto demandes = b.invoquer("qiv_lister_demandes", {{"apiBase", service.base()}, {"token", jeton_b}});
    ASSERT_TRUE(demandes && !(*demandes)[0].empty());
    ASSERT_TRUE(b.invoquer("qiv_accepter_demande", {{"apiBase", service.base()}, {"token", jeton_b}, {"requestId", (*demandes)[0][0]["id"]}}));

    // A's broadcast window, then A's card: only a page without WebRTC is on the relay.
    ASSERT_TRUE(a.invoquer("ouvrir_fenetre_diffusion"));
    se_connecter(a, "ana");
    se_connecter(b, "bob");
    onglet_costream(a);
    EXPECT_TRUE(carte_contient(a, "la vidéo du co-stream a besoin de la source navigateur d'OBS")) << texte_carte(a);
    a.capture_ecran("costream-carte-sans-webrtc");

    fs::create_directories(dossier_artefacts());
    aides::DossierTemporaire maison_node;
    aides::Processus chromium({"/usr/bin/node", (sources / "tests/e2e/costream_chromium.mjs").string(),
                               fmt::format("http://127.0.0.1:{}", port_a), fmt::format("http://127.0.0.1:{}", port_b)},
                              {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + dossier_artefacts().string()});
    const auto chromium_dit = [&](std::string_view ligne, std::chrono::seconds delai = 60s) {
        return aides::attendre_que([&] { return chromium.sortie().find(ligne) != std::string::npos || !chromium.vivant(); }, delai) &&
               chromium.sortie().find(ligne) != std::string::npos;
    };
    ASSERT_TRUE(chromium_dit("prêt")) << chromium.sortie() << chromium.erreurs();

    // Chromium's page announced itself: A may invite bob, online since his card signed in.
    const auto inviter = dans_carte(".inviter");
    ASSERT_TRUE(attendre_script(a, fmt::format("const b = document.querySelector('{}'); return !!b && !b.disabled", inviter)))
        << texte_carte(a);
    onglet_costream(b);
    cliquer_pointeur(a, inviter);
    const auto accepter = dans_carte(".invitation .accepter");
    ASSERT_TRUE(attendre_script(b, fmt::format("const b = document.querySelector('{}'); return !!b && !b.disabled", accepter), 30s))
        << texte_carte(b) << chromium.sortie();
    const auto accepte = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    cliquer_pointeur(b, accepter);

    ASSERT_TRUE(chromium_dit("image B ", 90s)) << chromium.sortie() << texte_carte(a) << texte_carte(b);
    const auto sortie = chromium.sortie();
    const auto image = std::stoll(sortie.substr(sortie.find("image B ") + 8));
    std::cout << fmt::format("[mesure] acceptation → première image distante : {} ms\n", image - accepte.count());
    ASSERT_TRUE(chromium_dit("ok - ice")) << chromium.sortie();
    EXPECT_TRUE(carte_contient(a, "En direct dans OBS")) << texte_carte(a);
    EXPECT_TRUE(carte_contient(b, "En direct dans OBS")) << texte_carte(b);

    // B's camera was busy: switched on now, it reaches A through a renegotiation.
    EXPECT_TRUE(carte_contient(b, "n'est pas envoyée")) << texte_carte(b);
    cliquer_pointeur(b, dans_carte(".camera"));
    EXPECT_TRUE(chromium_dit("ok - renégociation")) << chromium.sortie();
    EXPECT_TRUE(carte_contient(b, "est envoyée")) << texte_carte(b);
    EXPECT_TRUE(chromium_dit("mesure ")) << chromium.sortie();
    const auto ligne = chromium.sortie().substr(chromium.sortie().find("mesure "));
    std::cout << "[mesure] page de diffusion pendant l'appel : " << ligne.substr(0, ligne.find('\n')) << "\n";
    a.capture_ecran("costream-carte-a-en-direct");
    b.capture_ecran("costream-carte-b-en-direct");
    for (Session* s : {&a, &b}) {
        EXPECT_EQ(s->executer(fmt::format("return document.querySelector('{}')", dans_carte(".boite-erreur"))), nullptr);
    }

    cliquer_pointeur(a, dans_carte("button[title=Raccrocher]"));
    EXPECT_TRUE(chromium_dit("ok - raccroché")) << chromium.sortie();
    EXPECT_TRUE(carte_contient(b, "Inviter un ami en ligne")) << texte_carte(b);
    EXPECT_EQ(chromium.attendre(30s), 0) << chromium.sortie() << chromium.erreurs();

    // The broadcast window stayed silent: no preparation failed anywhere.
    EXPECT_EQ(a.sortie().find("échoué :"), std::string::npos) << a.sortie();
    for (const char* jeton : {jeton_a.c_str(), jeton_b.c_str()}) {
        EXPECT_EQ(a.journal().find(jeton), std::string::npos);
        EXPECT_EQ(b.journal().find(jeton), std::string::npos);
    }
}
