// The streamer's chat in the real program, against the loopback fakes of the Twitch chat and of Helix:
// no vault yet (the sign-in hint), then the tokens the sign-in left in the vault, the chat started from
// the page, a viewer's message and picture reaching the page, an answer reaching the chat once, and the
// program closed while the chat is connected. No token reaches the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "aides/aides.hpp"
#include "aides/autorite_tls.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/chat_twitch_factice.hpp"
#include "fakes/twitch_factice.hpp"

using ::testing::HasSubstr;
using namespace std::chrono_literals;
using e2e::attendre_script;

namespace {

int nombre(e2e::Session& session, std::string_view evenement) {
    return session.executer("return window.chat.filter(e => e[0] === arguments[0]).length", Json::array({evenement})).get<int>();
}

}  // namespace

TEST(ChatE2E, ChatDuStreamerDansLeProgramme) {
    aides::TwitchFactice twitch;
    aides::ChatTwitchFactice chat;
    e2e::Session session({.environnement = {"QIV_TWITCH_CHAT_URL=" + chat.url(),
                                            "QIV_TWITCH_HELIX_BASE=" + twitch.base_helix(),
                                            "QIV_TWITCH_CLIENT_ID=" + std::string(aides::TwitchFactice::client_id)}});
    session.executer("window.chat = [];"
                     "for (const nom of ['chat:connexion', 'chat:message', 'chat:presence', 'chat:avatar'])"
                     "  window.__QIV__.ecouter(nom, e => window.chat.push([nom, e.payload]));");

    // Not signed in yet: the text the page turns into its sign-in hint.
    EXPECT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}),
              Resultat<Json>(echec("Coffre Twitch introuvable — connectez-vous à Twitch d'abord")));

    e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
    EXPECT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 30s));
    ASSERT_TRUE(attendre_script(session, "return window.chat.some(e => e[0] === 'chat:connexion' && e[1].etat === 'connecte')", 30s));
    EXPECT_EQ(session.invoquer("chat_est_connecte"), Resultat<Json>(Json(true)));

    chat.message_de("viewer_42", "Kappa salut", "display-name=Viewer_42;emotes=25:0-4;user-id=1337;tmi-sent-ts=1700000000000");
    ASSERT_TRUE(attendre_script(session, "return window.chat.some(e => e[0] === 'chat:avatar')", 30s));
    const Json message = session.executer("return window.chat.find(e => e[0] === 'chat:message')[1]");
    EXPECT_EQ(message["display_name"], "Viewer_42");
    EXPECT_EQ(message["texte"], "Kappa salut");
    EXPECT_EQ(message["emotes"][0]["url"], "https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0");
    EXPECT_EQ(nombre(session, "chat:presence"), 1);
    EXPECT_EQ(session.executer("return window.chat.find(e => e[0] === 'chat:avatar')[1].user_id"), "1337");

    EXPECT_EQ(session.invoquer("chat_envoyer_message", {{"message", "Bienvenue Viewer_42 !"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.nombre("PRIVMSG") == 1; }, 30s));
    EXPECT_EQ(chat.nombre("PRIVMSG #streameuse :Bienvenue Viewer_42 !"), 1u);

    // Closing the window while the chat is connected ends the program promptly.
    session.fermer_session();
    EXPECT_TRUE(session.attendre_fin_programme(30s));
    EXPECT_TRUE(aides::attendre_que([&] { return chat.sessions_ouvertes() == 0; }, 30s));
    const auto journal = session.journal();
    EXPECT_THAT(journal, HasSubstr("[Chat/Twitch] Connecté au channel #streameuse"));
    EXPECT_THAT(journal, ::testing::Not(HasSubstr(std::string(aides::TwitchFactice::token_initial))));
}

namespace {

std::vector<std::string> environnement_chat(const aides::TwitchFactice& twitch, const aides::ChatTwitchFactice& chat) {
    return {"QIV_TWITCH_CHAT_URL=" + chat.url(), "QIV_TWITCH_HELIX_BASE=" + twitch.base_helix(),
            "QIV_TWITCH_OAUTH_BASE=" + twitch.base_oauth(), "QIV_TWITCH_CLIENT_ID=" + std::string(aides::TwitchFactice::client_id)};
}

double taille_police_widget(e2e::Session& session) {
    return session.executer("const e = document.querySelector('.canvas-1920 .widget-chat'); return e ? parseFloat(e.style.fontSize) : -1")
        .get<double>();
}

}  // namespace

// The chat as the streamer sees it in the page: the sign-in found at start brings the chat up, a chat widget
// on the canvas draws messages with emotes and badges and shows markup as text (on the broadcast page in
// Chromium too, under the first-message banner), a viewer command typed in the interactions card and the
// built-in "!song" each answer a moderator's line once, and the font size dragged on the style card
// restyles the widget; after a restart on the same HOME the font size is back, the chat joins again by
// itself and the viewer command still answers.
TEST(ChatE2E, ChatDansLaPageDuStreamer) {
    aides::TwitchFactice twitch;
    aides::ChatTwitchFactice chat;
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin());
    const auto env = environnement_chat(twitch, chat);
    e2e::Session session({.home = home.chemin(), .environnement = env});
    {
        ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
        e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
        // A chat widget from the creation card.
        e2e::cliquer(session, "[data-groupe=scene]");
        e2e::cliquer(session, ".entree[data-carte=creation-widget]");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.types .type') !== null"));
        e2e::cliquer(session, ".types .type:nth-child(3)");
        e2e::cliquer(session, ".tailles .principal");
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.canvas-1920 .widget-chat') !== null", 20s));
        ASSERT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session)["scenes"].dump().find("\"chat\"") != std::string::npos; }, 20s));
    }

    // The next start on the same HOME: the token found in the vault brings the chat up without a click.
    const auto debut = e2e::redemarrer_meme_home(session);
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 30s)) << session.journal().substr(debut);
    ASSERT_TRUE(attendre_script(session, "const w = document.querySelector('.canvas-1920 .widget-chat');"
                                         " return !!w && /Waiting for messages|En attente de messages/.test(w.textContent)", 30s));

    // The broadcast page in Chromium, as OBS's browser source, watches for the banner and the rows.
    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer());
    aides::DossierTemporaire maison_node;
    const std::string balisage = "<img src=x onerror=\"document.title='pwned'\"><b>gras</b>";
    aides::Processus node({"/usr/bin/node", (std::filesystem::path(QIV_SOURCES) / "tests/e2e/chat_diffusion.mjs").string(),
                           "http://127.0.0.1:" + std::to_string(port->get<int>()), "Viewer_42", "\xF0\x9F\x98\x80 Kappa salut", balisage},
                          {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
    // The banner lasts a few seconds: the messages go once the broadcast page has joined the server.
    ASSERT_TRUE(aides::attendre_que([&] { return node.sortie().find("PRET") != std::string::npos || !node.vivant(); }, 60s))
        << node.sortie() << node.erreurs();

    chat.message_de("viewer_42", "\xF0\x9F\x98\x80 Kappa salut",
                    "badges=subscriber/12,broadcaster/1,glhf-pledge/1;display-name=Viewer_42;emotes=25:2-6;user-id=1337;id=m1");
    chat.message_de("pirate", balisage, "display-name=Pirate;user-id=666;id=m2");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.canvas-1920 .ligne-chat').length === 2", 30s));
    const Json lignes = session.executer(
        "return [...document.querySelectorAll('.canvas-1920 .ligne-chat')].map(l => ({"
        " nom: l.querySelector('.nom').textContent, texte: l.querySelector('.texte').textContent,"
        " badges: [...l.querySelectorAll('.badge')].map(b => b.textContent),"
        " emotes: [...l.querySelectorAll('.emote')].map(e => e.alt), images: l.querySelectorAll('img').length,"
        " balises: l.querySelectorAll('.texte *:not(.emote)').length }))");
    EXPECT_EQ(lignes[0]["nom"], "Viewer_42");
    // The emote is a picture on its word. The emote server is out of reach from the test machine: once its
    // picture failed to load, a row drawn again (the viewer's avatar came) shows the word as text instead.
    const bool emote_en_image = lignes[0]["emotes"] == Json::array({"Kappa"});
    EXPECT_EQ(lignes[0]["texte"], emote_en_image ? "\xF0\x9F\x98\x80  salut" : "\xF0\x9F\x98\x80 Kappa salut");
    if (!emote_en_image) EXPECT_EQ(lignes[0]["emotes"], Json::array()) << lignes[0].dump();
    EXPECT_EQ(lignes[0]["badges"], Json::array({"\xF0\x9F\x91\x91", "\xE2\xAD\x90"}));
    EXPECT_EQ(lignes[1]["texte"], "<img src=x onerror=\"document.title='pwned'\"><b>gras</b>");
    EXPECT_EQ(lignes[1]["images"], 0);  // the markup is text, the avatar an initial drawn by the row
    EXPECT_EQ(lignes[1]["balises"], 0);
    EXPECT_NE(session.executer("return document.title"), "pwned");
    session.capture_ecran("chat-widget-messages");
    EXPECT_EQ(node.attendre(90s), 0) << node.sortie() << node.erreurs();
    EXPECT_NE(node.sortie().find("SUCCÈS"), std::string::npos) << node.sortie();

    // A viewer command typed in the interactions card, then run from a chat line by a moderator.
    e2e::cliquer(session, "[data-groupe=communaute]");
    e2e::cliquer(session, ".entree[data-carte=interactions-viewer]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-onglet=commandes]') !== null", 20s));
    e2e::cliquer(session, "[data-onglet=commandes]");
    e2e::cliquer(session, "[data-action=creer-commande]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.editeur-commande input[name=nom]') !== null", 10s));
    e2e::saisir(session, ".editeur-commande input[name=nom]", "Salut");
    e2e::saisir(session, ".editeur-commande input[name=reponse]", "Salut a toi");
    e2e::cliquer_pointeur(session, "[data-action=confirmer-commande]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-commande=\"!salut\"]') !== null", 10s));
    session.capture_ecran("chat-commande-viewer");
    e2e::cliquer(session, ".entree[data-carte=interactions-viewer]");  // closed again: the canvas is free
    chat.message_de("modo", "!SALUT tout le monde", "badges=moderator/1;display-name=Modo;user-id=77;id=m3");
    ASSERT_TRUE(aides::attendre_que([&] { return chat.nombre("PRIVMSG #streameuse :Salut a toi") == 1; }, 30s))
        << ::testing::PrintToString(chat.lignes_recues());
    chat.message_de("modo", "!song", "badges=moderator/1;display-name=Modo;user-id=77;id=m4");
    ASSERT_TRUE(aides::attendre_que([&] { return chat.nombre("PRIVMSG #streameuse :Aucune piste en cours.") == 1; }, 30s))
        << ::testing::PrintToString(chat.lignes_recues());
    EXPECT_EQ(chat.nombre("PRIVMSG"), 2u);

    // The font size slider dragged with the real pointer to its right end.
    e2e::cliquer_pointeur(session, ".canvas-1920 .coque-widget[data-type=chat]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.bascule-carte[data-carte=chat-style]') !== null", 10s));
    e2e::cliquer(session, ".bascule-carte[data-carte=chat-style]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.taille-police') !== null", 20s));
    const auto curseur = e2e::boite(session, ".taille-police");
    const int depart_x = static_cast<int>(curseur.x + curseur.largeur * (18.0 - 10.0) / 18.0);
    const int y = static_cast<int>(curseur.y + curseur.hauteur / 2);
    e2e::glisser(session, depart_x, y, static_cast<int>(curseur.x + curseur.largeur + 20) - depart_x, 0, 8, 30);
    ASSERT_TRUE(aides::attendre_que([&] { return taille_police_widget(session) == 28.0; }, 10s)) << taille_police_widget(session);
    ASSERT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session)["chatStyle"].value("fontSize", 0) == 28; }, 10s));
    // The new size drew every row again: the viewers have no picture, and each row draws their initial on a
    // disc at the new size (no picture to load per row).
    EXPECT_TRUE(attendre_script(session, "const a = [...document.querySelectorAll('.canvas-1920 .ligne-chat .avatar')];"
                                         "return a.length >= 4 && a.every(e => e.tagName === 'SPAN' && e.textContent !== ''"
                                         " && e.style.width === '50.4px' && e.getBoundingClientRect().width > 0)",
                                10s))
        << session.executer("return [...document.querySelectorAll('.canvas-1920 .ligne-chat .avatar')].map(e => e.outerHTML.slice(0, 80))").dump();
    session.capture_ecran("chat-style-28px");

    // Once more: the widget keeps its font size, and the chat joins again and still answers the command.
    const auto ensuite = e2e::redemarrer_meme_home(session);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.canvas-1920 .widget-chat') !== null", 30s));
    EXPECT_TRUE(aides::attendre_que([&] { return taille_police_widget(session) == 28.0; }, 20s)) << taille_police_widget(session);
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 2; }, 30s)) << session.journal().substr(ensuite);
    chat.message_de("modo", "!salut", "badges=moderator/1;display-name=Modo;user-id=77;id=m5");
    ASSERT_TRUE(aides::attendre_que([&] { return chat.nombre("PRIVMSG #streameuse :Salut a toi") == 2; }, 30s))
        << ::testing::PrintToString(chat.lignes_recues());
}

// A raid: a thousand lines sent at once reach the page's listeners all, once each, in the chat's order,
// and the widget then shows the newest ones, newest last.
TEST(ChatE2E, RafaleDeMessagesToutesDansLOrdre) {
    aides::TwitchFactice twitch;
    aides::ChatTwitchFactice chat;
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", e2e::scenes_widget_chat()}});
    e2e::Session session({.home = home.chemin(), .environnement = environnement_chat(twitch, chat)});
    ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
    e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
    session.executer("window.ids = []; window.__QIV__.ecouter('chat:message', e => window.ids.push(e.payload.id));");
    ASSERT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 60s));

    constexpr int n = 1000;
    for (int i = 0; i < n; ++i) {
        chat.message_de("viewer_" + std::to_string(i % 50), "ligne " + std::to_string(i),
                        "display-name=Viewer_" + std::to_string(i % 50) + ";user-id=" + std::to_string(2000 + i % 50) + ";id=r" +
                            std::to_string(i));
    }
    ASSERT_TRUE(attendre_script(session, "return window.ids.length >= 1000", 120s))
        << session.executer("return window.ids.length").dump();
    Json attendus = Json::array();
    for (int i = 0; i < n; ++i) attendus.push_back("r" + std::to_string(i));
    EXPECT_EQ(session.executer("return window.ids"), attendus);
    ASSERT_TRUE(attendre_script(session, "const l = document.querySelectorAll('.canvas-1920 .widget-chat .ligne-chat .texte');"
                                         " return l.length > 0 && l[l.length - 1].textContent === 'ligne 999'", 60s));
}

// The picture server stalls (it takes the request and never answers): a viewer's avatar keeps loading, the
// rows that leave the widget let their loads go, and once a load has run ten seconds unanswered the viewer's
// next rows draw the initial on a disc instead of waiting for the picture.
TEST(ChatE2E, AvatarDUnServeurQuiNeRepondPlus) {
    std::atomic<int> demandes_avatar = 0;
    aides::ServeurHttpFactice images(
        [&](const aides::RequeteFactice&) {
            ++demandes_avatar;
            return aides::ReponseFactice{.delai = std::chrono::minutes(10)};
        },
        aides::autorite_tls().serveur);
    aides::TwitchFactice twitch;
    // The viewer's picture is on that server (Twitch gives https addresses).
    twitch.intercepter([&](const aides::RequeteFactice& requete) -> std::optional<aides::ReponseFactice> {
        if (requete.chemin() != "/helix/users" || requete.cible.find("id=1337") == std::string::npos) return std::nullopt;
        return aides::reponse_json(200, {{"data", Json::array({{{"id", "1337"}, {"login", "viewer_42"}, {"display_name", "Viewer_42"},
                                                                 {"profile_image_url", images.base() + "/avatar.png"}}})}});
    });
    aides::ChatTwitchFactice chat;
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", e2e::scenes_widget_chat()}});
    // The page takes the fakes' test certificate: the request reaches the stalled server instead of failing.
    e2e::Session session({.home = home.chemin(), .environnement = environnement_chat(twitch, chat), .certificats_de_test = true});
    ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
    e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
    ASSERT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 60s));

    const std::string lignes = "[...document.querySelectorAll('.canvas-1920 .widget-chat .ligne-chat')]";
    const auto envoyer = [&](int n) {
        chat.message_de("viewer_42", "ligne " + std::to_string(n),
                        "display-name=Viewer_42;user-id=1337;id=a" + std::to_string(n));
    };
    envoyer(0);
    // Its avatar came and its picture is loading: held for later.
    ASSERT_TRUE(attendre_script(session, "const i = document.querySelector('.canvas-1920 .widget-chat img.avatar');"
                                         " if (i && !i.complete) window.enAttente = i; return !!window.enAttente", 30s))
        << demandes_avatar.load() << " "
        << session.executer("return " + lignes + ".map(l => l.querySelector('.avatar').outerHTML.slice(0, 160))").dump();
    // The request reached the server (the certificate was taken), which keeps it.
    EXPECT_TRUE(aides::attendre_que([&] { return demandes_avatar.load() >= 1; }, 30s));

    // One line after the other (each once the last one shows), until the newest row draws the disc.
    const auto derniere = [&](int n) {
        return session.executer("const l = " + lignes + ".at(-1); if (!l || l.querySelector('.texte').textContent !== arguments[0])"
                                " return null; return l.querySelector('.avatar').tagName",
                                Json::array({"ligne " + std::to_string(n)}));
    };
    int n = 0;
    ASSERT_TRUE(aides::attendre_que([&] {
        const Json avatar = derniere(n);
        if (avatar == "SPAN") return true;
        if (avatar.is_string() && n < 300) envoyer(++n);
        return false;
    }, 120s)) << n << " " << derniere(n).dump();
    EXPECT_GE(n, 1);  // the rows drawn before the ten seconds were still waiting for the picture
    EXPECT_TRUE(session.executer("return " + lignes + ".at(-1).querySelector('img') === null").get<bool>());

    // Enough lines to push the first row out: its picture element no longer loads.
    ASSERT_TRUE(aides::attendre_que([&] {
        if (!session.executer("return window.enAttente.isConnected").get<bool>()) return true;
        if (derniere(n).is_string() && n < 600) envoyer(++n);
        return false;
    }, 120s)) << n;
    EXPECT_FALSE(session.executer("return window.enAttente.hasAttribute('src')").get<bool>());
}
