// The Twitch chat against the loopback fake of its WebSocket interface: the login, the lines the server
// sends and the events they become, the texts the streamer sends, and every way a connection ends.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "aides/capture_journal.hpp"
#include "app/sortie.hpp"
#include "features/chat/banc_chat.hpp"

using aides::bientot;
using namespace std::chrono_literals;

namespace {

bool contient(const std::vector<std::string>& lignes, std::string_view ligne) {
    return std::find(lignes.begin(), lignes.end(), ligne) != lignes.end();
}

// The positions of `morceaux` in `texte`, in order; npos for one that does not follow the previous.
std::vector<std::size_t> positions(const std::string& texte, std::initializer_list<std::string_view> morceaux) {
    std::vector<std::size_t> trouvees;
    std::size_t depuis = 0;
    for (const auto morceau : morceaux) {
        const auto p = texte.find(morceau, depuis);
        trouvees.push_back(p);
        if (p != std::string::npos) depuis = p + morceau.size();
    }
    return trouvees;
}

std::size_t occurrences(std::string_view texte, std::string_view morceau) {
    std::size_t n = 0;
    for (auto p = texte.find(morceau); p != std::string_view::npos; p = texte.find(morceau, p + morceau.size())) ++n;
    return n;
}

bool dans_l_ordre(const std::string& texte, std::initializer_list<std::string_view> morceaux) {
    const auto p = positions(texte, morceaux);
    return std::find(p.begin(), p.end(), std::string::npos) == p.end();
}

}  // namespace

TEST(ChatTwitch, ConnexionPuisMessagesEnEvenements) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    EXPECT_EQ(banc.appeler("chat_est_connecte"), Resultat<Json>(Json(false)));
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte() && banc.serveur.nombre("JOIN") == 1; }));

    // Four frames, in this order, before any answer of the server.
    const auto trames = banc.serveur.trames_recues();
    ASSERT_GE(trames.size(), 4u);
    EXPECT_EQ(trames[0], "CAP REQ :twitch.tv/tags twitch.tv/commands\r\n");
    EXPECT_EQ(trames[0].size(), 44u);
    EXPECT_EQ(trames[1], "PASS oauth:" + banc.serveur.token_accepte() + "\r\n");
    EXPECT_EQ(trames[2], "NICK streameuse\r\n");
    EXPECT_EQ(trames[3], "JOIN #streameuse\r\n");
    EXPECT_EQ(banc.etats_connexion(), (std::vector<std::string>{"en_cours", "connecte"}));

    banc.serveur.message_de("viewer_42", "Kappa Keepo",
                            "badges=vip/1,subscriber/12;color=#FF0000;display-name=Viewer_42;emotes=25:0-4/1902:6-10;"
                            "id=abc;tmi-sent-ts=1507246572675;user-id=1337");
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:presence").size() == 1; }));
    EXPECT_EQ(banc.app->charges("chat:message").at(0), Json::parse(R"({
        "plateforme": "twitch", "id": "abc", "user_id": "1337", "login": "viewer_42", "display_name": "Viewer_42",
        "couleur": "#FF0000", "texte": "Kappa Keepo",
        "badges": [{"type": "vip", "version": "1"}, {"type": "subscriber", "version": "12"}],
        "emotes": [{"id": "25", "start": 0, "end": 4, "url": "https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0"},
                   {"id": "1902", "start": 6, "end": 10, "url": "https://static-cdn.jtvnw.net/emoticons/v2/1902/default/dark/1.0"}],
        "timestamp": 1507246572675})"));
    EXPECT_EQ(banc.app->charges("chat:presence").at(0), Json::parse(R"({
        "plateforme": "twitch", "user_id": "1337", "login": "viewer_42", "display_name": "Viewer_42",
        "timestamp": 1507246572675})"));

    // A line cut across two frames, two lines in one frame, a line in a binary frame; bytes that are not
    // UTF-8 in a binary frame are dropped.
    banc.serveur.envoyer_texte(":a!a@a.tmi.twitch.tv PRIVMSG #streameuse :un ");
    banc.serveur.envoyer_texte("seul\r\n:b!b@b.tmi.twitch.tv PRIVMSG #streameuse :deux\r\n:c!c@c PRIVMSG #streameuse :trois\n");
    banc.serveur.envoyer_binaire(std::string("\xff\xfe", 2));
    banc.serveur.envoyer_binaire(":d!d@d PRIVMSG #streameuse :binaire\r\n");
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:message").size() == 5; }));
    std::vector<std::string> textes;
    for (const auto& m : banc.app->charges("chat:message")) textes.push_back(m["texte"]);
    EXPECT_EQ(textes, (std::vector<std::string>{"Kappa Keepo", "un seul", "deux", "trois", "binaire"}));

    // The server's keep-alive is answered; so is a ping frame, by a pong with its payload.
    banc.serveur.envoyer_texte("PING :tmi.twitch.tv\r\n");
    banc.serveur.pinger("battement");
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PONG") == 1 && !banc.serveur.pongs_recus().empty(); }));
    EXPECT_TRUE(contient(banc.serveur.lignes_recues(), "PONG :tmi.twitch.tv"));
    EXPECT_EQ(banc.serveur.pongs_recus(), std::vector<std::string>{"battement"});
    // Our own keep-alive waits for its period: none went out.
    EXPECT_EQ(banc.serveur.nombre("PING"), 0u);

    const auto texte = journal.texte();
    EXPECT_TRUE(dans_l_ordre(texte, {"[Chat/Twitch] WebSocket connecté à " + banc.serveur.url(),
                                     "[Chat/Twitch] Connecté au channel #streameuse"}))
        << texte;
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Bienvenue IRC : Welcome, GLHF!"));
    // Every level is captured: the login lines, and the token with them, are never logged.
    EXPECT_FALSE(journal.contient(banc.serveur.token_accepte()));
    EXPECT_FALSE(journal.contient("PASS"));
}

TEST(ChatTwitch, LignesDemesureesIgnoreesLaSessionContinue) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte() && banc.serveur.nombre("JOIN") == 1; }));
    const auto privmsg = [](std::string_view login, std::string_view texte) {
        return fmt::format(":{0}!{0}@{0}.tmi.twitch.tv PRIVMSG #streameuse :{1}", login, texte);
    };

    // A PRIVMSG of 10 MiB in one frame, with a message before and after it in the same frame.
    banc.serveur.envoyer_texte(privmsg("a", "avant") + "\r\n" + privmsg("b", std::string(10 << 20, 'x')) + "\r\n" +
                               privmsg("c", "apres") + "\r\n");
    // A line of 100 MB that comes in frames of 1 MiB, then ends, and a message follows it.
    banc.serveur.envoyer_texte(privmsg("d", ""));
    const std::string mega(1 << 20, 'y');
    for (int i = 0; i < 100; ++i) banc.serveur.envoyer_texte(mega);
    banc.serveur.envoyer_texte("\r\n" + privmsg("e", "suivant") + "\r\n");
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:message").size() == 3; }, 60s));

    std::vector<std::string> textes;
    for (const auto& m : banc.app->charges("chat:message")) textes.push_back(m["texte"]);
    EXPECT_EQ(textes, (std::vector<std::string>{"avant", "apres", "suivant"}));
    const auto texte = journal.texte();
    const std::string_view ignoree = "[Chat/Twitch] Ligne IRC de plus de 16384 octets ignorée";
    EXPECT_EQ(occurrences(texte, ignoree), 2u) << texte;
    // The same session all along, which still answers.
    banc.serveur.envoyer_texte("PING :tmi.twitch.tv\r\n");
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PONG") == 1; }));
    EXPECT_EQ(banc.serveur.connexions(), 1u);
    EXPECT_EQ(banc.etats_connexion(), (std::vector<std::string>{"en_cours", "connecte"}));
}

TEST(ChatTwitch, TexteEnvoyeUneFoisEnUneLigne) {
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    EXPECT_EQ(banc.envoyer("Bonjour\r\nà tous\x01"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(banc.envoyer(""), Resultat<Json>(Json(nullptr)));
    std::string long_texte(600, 'x');
    EXPECT_EQ(banc.envoyer(long_texte), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PRIVMSG") == 3; }));
    const auto lignes = banc.serveur.lignes_recues();
    std::vector<std::string> privmsg;
    for (const auto& l : lignes) {
        if (l.starts_with("PRIVMSG")) privmsg.push_back(l);
    }
    EXPECT_EQ(privmsg, (std::vector<std::string>{"PRIVMSG #streameuse :Bonjour  à tous", "PRIVMSG #streameuse :",
                                                 "PRIVMSG #streameuse :" + std::string(480, 'x') + "…"}));
    // One frame per text.
    EXPECT_TRUE(contient(banc.serveur.trames_recues(), "PRIVMSG #streameuse :\r\n"));
}

TEST(ChatTwitch, ConnexionPerdueReconnecteeAvecAttente) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.serveur.connectes() == 1; }));

    banc.serveur.couper_tous();  // the TCP connection drops, no close frame
    ASSERT_TRUE(bientot([&] { return banc.serveur.connectes() == 2; }));
    banc.serveur.fermer_tous();  // a close frame
    ASSERT_TRUE(bientot([&] { return banc.serveur.connectes() == 3; }));
    banc.serveur.reconnect();  // Twitch's notice before it closes
    ASSERT_TRUE(bientot([&] { return banc.serveur.connectes() == 4 && banc.nombre_etats("connecte") == 4; }));

    // Lost connections are no error for the page: no "erreur", and the same loop goes on.
    EXPECT_EQ(banc.etats_connexion(), (std::vector<std::string>{"en_cours", "connecte", "en_cours", "connecte",
                                                                "en_cours", "connecte", "en_cours", "connecte"}));
    EXPECT_TRUE(dans_l_ordre(journal.texte(), {"[Chat/Twitch] Flux WebSocket terminé",
                                               "[Chat/Twitch] Connexion perdue — reconnexion dans 1s",
                                               "[Chat/Twitch] Connexion fermée par le serveur",
                                               "[Chat/Twitch] Connexion perdue — reconnexion dans 2s",
                                               "[Chat/Twitch] Connexion fermée par le serveur",
                                               "[Chat/Twitch] Connexion perdue — reconnexion dans 4s"}))
        << journal.texte();
    EXPECT_TRUE(banc.connecte());
}

TEST(ChatTwitch, ServeurInjoignableAttentesDoublees) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.serveur.interrompre();
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.nombre_etats("erreur") >= 8; }));
    const auto etats = banc.etats_connexion();
    for (std::size_t i = 0; i + 1 < 16; i += 2) {
        EXPECT_EQ(etats[i], "en_cours") << i;
        EXPECT_EQ(etats[i + 1], "erreur") << i;
    }
    EXPECT_TRUE(dans_l_ordre(journal.texte(), {"reconnexion dans 1s", "reconnexion dans 2s", "reconnexion dans 4s",
                                               "reconnexion dans 8s", "reconnexion dans 16s", "reconnexion dans 30s",
                                               "reconnexion dans 30s"}))
        << journal.texte();
    EXPECT_TRUE(journal.contient("ERROR qiv_deck_2026_lib::features::chat::twitch] [Chat/Twitch] Erreur connexion : "
                                 "Connexion WebSocket IRC échouée : "));
    EXPECT_FALSE(banc.connecte());

    banc.serveur.reprendre();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
}

TEST(ChatTwitch, TexteEnvoyePendantLAttenteGardePourLaSession) {
    auto reglages = aides::reglages_courts();
    reglages.unite_attente = 1h;  // only the text can end the wait
    aides::BancChat banc(reglages);
    banc.serveur.interrompre();
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.nombre_etats("erreur") == 1; }));
    banc.serveur.reprendre();
    EXPECT_EQ(banc.envoyer("pendant l'attente"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(banc.envoyer("et après"), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PRIVMSG") == 2; }));
    const auto lignes = banc.serveur.lignes_recues();
    const auto join = std::find(lignes.begin(), lignes.end(), "JOIN #streameuse");
    ASSERT_NE(join, lignes.end());
    EXPECT_EQ(std::vector<std::string>(join + 1, join + 3),
              (std::vector<std::string>{"PRIVMSG #streameuse :pendant l'attente", "PRIVMSG #streameuse :et après"}));
}

TEST(ChatTwitch, ServeurMuetDecele) {
    aides::CaptureJournal journal;
    auto reglages = aides::reglages_courts();
    reglages.periode_ping = 100ms;
    reglages.delai_pong = 2s;  // well above a loaded machine's answer time
    aides::BancChat banc(reglages);
    banc.demarrer();
    // A server that answers: PINGs and PONGs, the connection stays.
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PING :tmi.twitch.tv") >= 3; }));
    EXPECT_EQ(banc.serveur.connexions(), 1u);
    EXPECT_EQ(banc.serveur.nombre("PING"), banc.serveur.nombre("PING :tmi.twitch.tv"));

    banc.serveur.rendre_muet(true);
    ASSERT_TRUE(bientot([&] { return banc.serveur.connexions() >= 2; }));
    EXPECT_TRUE(journal.contient("WARN  qiv_deck_2026_lib::features::chat::twitch] [Chat/Twitch] Aucun PONG du serveur en 2000 ms"))
        << journal.texte();
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Connexion perdue — reconnexion dans 1s"));
}

TEST(ChatTwitch, SilenceProlongeDecele) {
    aides::CaptureJournal journal;
    auto reglages = aides::reglages_courts();
    reglages.silence_max = 200ms;  // far below what Twitch's own PINGs keep up
    aides::BancChat banc(reglages);
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.serveur.connexions() >= 2; }));
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Rien reçu du serveur depuis 200 ms — connexion perdue")) << journal.texte();
}

TEST(ChatTwitch, AuthentificationRefuseeArretDefinitif) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.demarrer("tokenperime00000000000000000000");
    ASSERT_TRUE(bientot([&] { return banc.nombre_etats("deconnecte") == 1; }));
    EXPECT_EQ(banc.etats_connexion(), (std::vector<std::string>{"en_cours", "connecte", "erreur", "erreur", "deconnecte"}));
    EXPECT_EQ(banc.serveur.connexions(), 1u);
    EXPECT_FALSE(banc.connecte());
    EXPECT_TRUE(dans_l_ordre(
        journal.texte(),
        {"[Chat/Twitch] NOTICE : Login unsuccessful",
         "[Chat/Twitch] Authentification IRC échouée — token invalide ou sans scope chat:read",
         "[Chat/Twitch] Erreur connexion : Authentification IRC échouée — reconnectez-vous à Twitch — reconnexion dans 1s",
         "[Chat/Twitch] Arrêt définitif — reconnectez-vous à Twitch pour obtenir un token avec le scope chat:read"}))
        << journal.texte();
    EXPECT_FALSE(journal.contient("tokenperime"));
    // Ended on its own: sends find the channel closed until the chat is started again.
    EXPECT_EQ(banc.envoyer("x"), Resultat<Json>(echec("Canal chat fermé")));
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    EXPECT_EQ(banc.envoyer("y"), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(bientot([&] { return banc.serveur.nombre("PRIVMSG") == 1; }));
}

TEST(ChatTwitch, DeconnexionDemandeeParLaConnexion) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    // What the stop queues first, here without the abort that follows it.
    aides::attendre(banc.runtime, [](std::shared_ptr<ChatManager> m) -> asio::awaitable<void> {
        auto commandes = co_await m->commandes->verrouiller();
        (*commandes)->envoyer(chat::Deconnecter{});
    }(banc.manager));
    ASSERT_TRUE(bientot([&] { return banc.nombre_etats("deconnecte") == 1; }));
    EXPECT_TRUE(bientot([&] { return banc.serveur.fermetures_recues() == 1; }));
    EXPECT_FALSE(banc.connecte());
    EXPECT_EQ(banc.serveur.connexions(), 1u);
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Déconnexion demandée — fermeture WebSocket"));
}

TEST(ChatTwitch, ArretEtRedemarrages) {
    aides::BancChat banc;
    aides::fixer_cellule(banc.runtime, banc.manager->cache_avatars, chat::CacheAvatars{{"1", "https://img.test/1.png"}});
    // Two starts at once: one loop and one fetcher remain, and the stop reaches them.
    auto premier = asio::co_spawn(banc.runtime.executeur(), banc.demarrage(banc.serveur.token_accepte(), "streameuse"),
                                  asio::use_future);
    auto second = asio::co_spawn(banc.runtime.executeur(), banc.demarrage(banc.serveur.token_accepte(), "streameuse"),
                                 asio::use_future);
    premier.get();
    second.get();
    ASSERT_TRUE(bientot([&] { return banc.connecte() && banc.serveur.sessions_ouvertes() == 1; }));
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte() && banc.serveur.sessions_ouvertes() == 1; }));

    EXPECT_EQ(banc.appeler("chat_deconnecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    EXPECT_FALSE(banc.connecte());
    EXPECT_EQ(banc.envoyer("x"), Resultat<Json>(echec("Chat non connecté")));
    EXPECT_TRUE(bientot([&] { return banc.serveur.sessions_ouvertes() == 0; }));
    EXPECT_EQ(banc.appeler("chat_deconnecter"), Resultat<Json>(Json(nullptr)));  // twice: harmless
    // A refused platform leaves a running chat as it is.
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    EXPECT_EQ(banc.appeler("chat_connecter", {{"plateforme", "kick"}}),
              Resultat<Json>(echec("Kick n'est pas encore implémenté — à venir")));
    EXPECT_EQ(banc.appeler("chat_deconnecter", {{"plateforme", "Twitch"}}), Resultat<Json>(Json(nullptr)));
    EXPECT_TRUE(banc.connecte());
    EXPECT_EQ(banc.appeler("chat_est_connecte", {{"plateforme", "kick"}}), Resultat<Json>(Json(false)));

    const auto cache = aides::attendre(banc.runtime, [](std::shared_ptr<ChatManager> m) -> asio::awaitable<chat::CacheAvatars> {
        auto c = co_await m->cache_avatars->verrouiller();
        co_return *c;
    }(banc.manager));
    EXPECT_EQ(cache.at("1"), "https://img.test/1.png");
}

TEST(ChatTwitch, SortieDuProgrammeArreteLeChat) {
    aides::CaptureJournal journal;
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    gerer_evenement_run(*banc.app, banc.etats, banc.runtime, EvenementRun::sortie_demandee);
    EXPECT_FALSE(banc.connecte());
    EXPECT_EQ(banc.envoyer("x"), Resultat<Json>(echec("Chat non connecté")));
    EXPECT_TRUE(bientot([&] { return banc.serveur.sessions_ouvertes() == 0; }));
    EXPECT_FALSE(journal.contient("Arrêt du chat : pas terminé"));
}
