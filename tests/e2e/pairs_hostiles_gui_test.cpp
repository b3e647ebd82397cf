// Hostile peers against the real program, one after the other in one run: an OBS whose obs-websocket
// speaks another version of the protocol, a chat server that sends a line of 10 MiB and one of 100 MB,
// and a hundred overlay readers that stop reading while states of 4.8 MB are pushed, the broadcast window
// open meanwhile. After each the program is up, answers the next command and has said what it refused.
// Its resident memory before, at the worst and after each goes to the test's output: figures for the
// record, not checks (memory is no timing a busy machine can be held to; under AddressSanitizer freed
// memory waits in its quarantine unless ASAN_OPTIONS sets quarantine_size_mb=0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "aides/socket_brute.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/chat_twitch_factice.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "fakes/twitch_factice.hpp"

using ::testing::HasSubstr;
using namespace std::chrono_literals;
using aides::memoire_residente_mio;
using e2e::attendre_script;

namespace {

std::size_t occurrences(std::string_view texte, std::string_view morceau) {
    std::size_t n = 0;
    for (auto p = texte.find(morceau); p != std::string_view::npos; p = texte.find(morceau, p + morceau.size())) ++n;
    return n;
}

void noter(const std::string& etape, const std::vector<std::pair<std::string, double>>& mesures) {
    std::string ligne;
    for (const auto& [nom, mio] : mesures) {
        ligne += fmt::format(" {} {:.0f} Mio", nom, mio);
        ::testing::Test::RecordProperty("rss_" + etape + "_" + nom + "_mio", fmt::format("{:.0f}", mio));
    }
    std::printf("[pairs hostiles] %s, mémoire résidente du programme :%s\n", etape.c_str(), ligne.c_str());
}

// A scene snapshot as the dashboard pushes it, with one widget "w_{version}", carried to at least
// `taille` bytes by a member the page ignores.
std::string etat_de_taille(int version, std::size_t taille) {
    const auto widget = fmt::format(
        R"({{"id":"w_{}","type":"media","titre":"v","x":100,"y":100,"largeur":320,"hauteur":180,"zIndex":1,)"
        R"("verrouille":false,"reduit":false,"visible":true,"trouObs":false,"modeFlottant":true,"contenu":null}})",
        version);
    const auto debut = std::string(R"({"cadreWidget":null,"fond":null,"remplissage":")");
    const auto fin = fmt::format(R"(","version":{},"widgets":[{}]}})", version, widget);
    const auto utile = debut.size() + fin.size();
    return debut + std::string(taille > utile ? taille - utile : 0, 'r') + fin;
}

// Whether the broadcast window (the driver's current window) draws the widget of state `version`.
bool diffusion_montre(e2e::Session& session, int version) {
    return attendre_script(session, fmt::format("return document.querySelector(\".coque-widget[data-widget-id='w_{}']\") !== null", version), 60s);
}

}  // namespace

TEST(PairsHostilesE2E, ObsDUneAutreVersionLignesDeChatDemesureesEtLecteursQuiNeLisentPlus) {
    aides::TwitchFactice twitch;
    aides::ChatTwitchFactice chat;
    // A newer obs-websocket that no longer speaks version 1 of the protocol.
    aides::ScenarioObs scenario;
    scenario.hello_brut = R"({"op":0,"d":{"obsWebSocketVersion":"6.0.0","rpcVersion":2}})";
    scenario.fermer_identify = std::pair<std::uint16_t, std::string>{4010, "RPC version not supported"};
    aides::ServeurObsFactice obs(scenario);
    e2e::Session session({.environnement = {"QIV_TWITCH_CHAT_URL=" + chat.url(), "QIV_TWITCH_HELIX_BASE=" + twitch.base_helix(),
                                            "QIV_TWITCH_OAUTH_BASE=" + twitch.base_oauth(),
                                            "QIV_TWITCH_CLIENT_ID=" + std::string(aides::TwitchFactice::client_id)}});
    const pid_t programme = e2e::pid_programme(session);
    ASSERT_GT(programme, 0);

    // OBS: its address typed in the welcome's OBS block, "Connect" clicked; the streamer reads why it
    // cannot connect, never "connected".
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue [data-bloc=obs]') !== null"))
        << session.journal();
    e2e::saisir(session, "[data-bloc=obs] input[type=text]", obs.url());
    e2e::cliquer_pointeur(session, "[data-bloc=obs] button.principal");
    ASSERT_TRUE(attendre_script(
        session, "return document.querySelector('[data-bloc=obs] .erreur strong')?.textContent === \"Version d'OBS non prise en charge\"",
        30s))
        << session.journal();
    EXPECT_THAT(session.journal(), HasSubstr("Version du protocole non prise en charge : OBS n'accepte pas la version 1 "
                                             "(code=4010, reason=RPC version not supported)"));
    EXPECT_EQ(obs.identifications(), 0u);
    EXPECT_EQ(session.invoquer("obs_deconnecter"), Resultat<Json>(Json(nullptr)));

    // Chat: a PRIVMSG of 10 MiB in one frame, then one of 100 MB in frames of 1 MiB, then a viewer's
    // message, which reaches the page alone.
    session.executer("window.recus = [];"
                     "window.__QIV__.ecouter('chat:message', e => window.recus.push(e.payload.texte));");
    e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
    ASSERT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 30s)) << session.journal();
    const double chat_avant = memoire_residente_mio(programme);
    double chat_pire = chat_avant;
    chat.envoyer_texte(":a!a@a.tmi.twitch.tv PRIVMSG #streameuse :" + std::string(10 << 20, 'x') + "\r\n");
    chat.envoyer_texte(":b!b@b.tmi.twitch.tv PRIVMSG #streameuse :");
    const std::string mega(1 << 20, 'y');
    for (int i = 0; i < 100; ++i) {
        chat.envoyer_texte(mega);
        chat_pire = std::max(chat_pire, memoire_residente_mio(programme));
    }
    chat.envoyer_texte("\r\n");
    chat.message_de("viewer_42", "suivant", "display-name=Viewer_42;user-id=1337");
    ASSERT_TRUE(attendre_script(session, "return window.recus.includes('suivant')", 120s)) << session.journal();
    EXPECT_EQ(session.executer("return window.recus"), Json::array({"suivant"}));
    EXPECT_EQ(occurrences(session.journal(), "[Chat/Twitch] Ligne IRC de plus de 16384 octets ignorée"), 2u);
    EXPECT_EQ(chat.connexions(), 1u);
    EXPECT_EQ(session.invoquer("chat_est_connecte"), Resultat<Json>(Json(true)));
    noter("chat", {{"avant", chat_avant}, {"pire", chat_pire}, {"apres", memoire_residente_mio(programme)}});

    // The overlay server: the broadcast window reads "/etat" while states of 4.8 MB are pushed and, after
    // each, five more readers complete their handshake and never read again.
    const auto port_lu = session.invoquer("port_diffusion");
    ASSERT_TRUE(port_lu.has_value() && port_lu->is_number_integer()) << (port_lu ? port_lu->dump() : port_lu.error());
    const auto port = port_lu->get<std::uint16_t>();
    const std::vector<std::pair<std::string, std::string>> json = {{"Content-Type", "application/json"}};
    const std::string tableau = session.fenetre_courante();
    const std::string diffusion = e2e::ouvrir_fenetre_diffusion(session);
    ASSERT_FALSE(diffusion.empty());
    session.basculer_vers(diffusion);
    ASSERT_EQ(aides::requete_http(port, "POST", "/etat", json, etat_de_taille(0, 0))->statut, 200);
    ASSERT_TRUE(diffusion_montre(session, 0)) << session.executer("return location.href").dump();
    const double relais_avant = memoire_residente_mio(programme);
    double relais_pire = relais_avant;
    std::vector<std::unique_ptr<aides::SocketBrute>> muets;
    for (int version = 1; version <= 20; ++version) {
        const auto reponse = aides::requete_http(port, "POST", "/etat", json, etat_de_taille(version, 4'800'000));
        ASSERT_TRUE(reponse.has_value()) << reponse.error();
        ASSERT_EQ(reponse->statut, 200);
        for (int i = 0; i < 5; ++i) {
            auto muet = std::make_unique<aides::SocketBrute>(port, 4096);
            ASSERT_TRUE(muet->connecte());
            ASSERT_TRUE(muet->envoyer(aides::poignee_de_main_ws(port, "/etat")));
            muets.push_back(std::move(muet));
        }
        relais_pire = std::max(relais_pire, memoire_residente_mio(programme));
    }
    // Each is cut once it has taken nothing for the write delay (30 s), and lets go of what it held.
    const std::string_view coupe = "[Serveur] Client WebSocket /etat : rien lu en 30000 ms, déconnecté";
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            relais_pire = std::max(relais_pire, memoire_residente_mio(programme));
            return occurrences(session.journal(), coupe) == muets.size();
        },
        180s))
        << occurrences(session.journal(), coupe) << " coupés";
    const double relais_coupes = memoire_residente_mio(programme);
    // The ring of the last 64 states holds the large ones until small ones take their place; the broadcast
    // window draws the last of them.
    for (int version = 21; version < 21 + 64; ++version) {
        const auto reponse = aides::requete_http(port, "POST", "/etat", json, etat_de_taille(version, 1000));
        ASSERT_TRUE(reponse.has_value()) << reponse.error();
    }
    EXPECT_TRUE(diffusion_montre(session, 21 + 63));
    noter("relais", {{"avant", relais_avant}, {"pire", relais_pire}, {"coupes", relais_coupes},
                     {"apres", memoire_residente_mio(programme)}});
    // The broadcast window was never cut (only the silent readers' connections ended); the program answers.
    EXPECT_EQ(occurrences(session.journal(), "[Serveur] Client WebSocket /etat déconnecté"), muets.size());
    session.basculer_vers(tableau);
    EXPECT_EQ(session.invoquer("fenetre_diffusion_ouverte"), Resultat<Json>(Json(true)));
    EXPECT_EQ(session.invoquer("port_diffusion"), Resultat<Json>(Json(port)));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(muets[i]->lire_jusqu_a_la_fin(30s).has_value()) << "lecteur " << i;
}
