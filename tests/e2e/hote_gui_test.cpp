// The real program driven through its window: the dashboard from the embedded table, the page bridge,
// capability refusals, events, the settings store across a restart, the vault, and the three ways out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ranges>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

// The vault at `chemin` opened with `cle`, holding a tokens record, and saved: what the page does once
// signed in to Twitch.
void enregistrer_tokens(e2e::Session& session, const std::string& chemin, const std::string& cle) {
    for (const auto& [op, args] :
         {std::pair<std::string, Json>{"plugin:coffre|initialize", {{"snapshotPath", chemin}, {"password", cle}}},
          {"plugin:coffre|create_client", {{"snapshotPath", chemin}, {"client", "twitch_client"}}},
          {"plugin:coffre|save_store_record",
           {{"snapshotPath", chemin}, {"client", "twitch_client"}, {"key", "tokens"}, {"value", {123, 125}}}},
          {"plugin:coffre|save", {{"snapshotPath", chemin}}}}) {
        const auto r = session.invoquer(op, args);
        ASSERT_TRUE(r) << op << " : " << r.error();
    }
}

}  // namespace

TEST(HoteE2E, TableauDeBordPontEtRefus) {
    e2e::Session session;
    EXPECT_EQ(session.executer("return document.title"), "QIV Dashboard");
    EXPECT_EQ(session.executer("return location.href"), "qiv://localhost/index.html");
    // The page's own module reached the host through the bridge: the language read from the settings
    // store replaced the document's initial "fr" (English when none is saved).
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            return session.executer("return document.querySelector('.app .topbar') !== null && document.documentElement.lang") ==
                   "en";
        },
        20s));

    EXPECT_EQ(session.invoquer("twitch_reinitialiser_stronghold"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(session.invoquer("commande_inconnue"), Resultat<Json>(echec("commande `commande_inconnue` introuvable")));
    EXPECT_EQ(session.invoquer("ouvrir_url", {{"url", "file:///etc/passwd"}}).error().substr(0, 27),
              "Impossible d'ouvrir l'URL :");
    for (std::string_view refuse : {"plugin:window|minimize", "plugin:coffre|destroy", "plugin:fs|write_file"}) {
        EXPECT_EQ(session.invoquer(refuse), Resultat<Json>(echec("Command " + std::string(refuse) + " not allowed by ACL")));
    }
    EXPECT_EQ(session.invoquer("plugin:app|identifier"), Resultat<Json>(Json("com.kestrune.qiv.dashboard")));
    const auto taille = session.invoquer("plugin:window|inner_size");
    ASSERT_TRUE(taille) << taille.error();
    EXPECT_EQ((*taille)["width"], 1280);
    EXPECT_EQ((*taille)["height"], 720);

    // The diagnostics and the wallpaper commands reach the program's own states through the bridge: its
    // process, its overlay server listening on its port, and the refusals that come before any network.
    const auto infos = session.invoquer("diagnostic_infos_systeme");
    ASSERT_TRUE(infos) << infos.error();
    const auto programme = session.processus_programme();
    const auto pid = (*infos)["pid"].get<pid_t>();
    EXPECT_NE(std::ranges::find(programme, pid), programme.end());
    const auto port = session.invoquer("diagnostic_port_serveur");
    ASSERT_TRUE(port && port->is_number_unsigned()) << (port ? port->dump() : port.error());
    EXPECT_EQ(session.invoquer("diagnostic_url_diffusion"),
              Resultat<Json>(Json(fmt::format("http://127.0.0.1:{0}/diffusion.html?role=diffusion&wsPort={0}", port->get<int>()))));
    const auto ecoute = session.invoquer("diagnostic_netstat_port", {{"port", *port}});
    ASSERT_TRUE(ecoute) << ecoute.error();
    EXPECT_EQ(*ecoute, Json::array({{{"pid", pid}, {"processus", (*ecoute)[0]["processus"]}}}));
    EXPECT_EQ(session.invoquer("diagnostic_netstat_port", {{"port", 0}}),
              Resultat<Json>(echec("Port invalide : 0 n'est pas un port d'écoute valide")));
    EXPECT_EQ(session.invoquer("proxy_thumbnail_openverse", {{"url", "http://127.0.0.1/photo.png"}}),
              Resultat<Json>(echec("L'URL doit être en HTTPS")));

    // An event sent through the host reaches the page's listeners, once each.
    session.executer("window.recus = []; window.__QIV__.ecouter('essai:ping', e => window.recus.push(e.payload));");
    EXPECT_EQ(session.invoquer("plugin:event|emit", {{"event", "essai:ping"}, {"payload", {{"n", 1}}}}),
              Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return session.executer("return window.recus.length") == 1; }, 10s));
    EXPECT_EQ(session.executer("return window.recus[0]"), Json({{"n", 1}}));

    const auto image = session.capture_ecran("hote-tableau-de-bord");
    EXPECT_GT(fs::file_size(image), 1000u);
    EXPECT_EQ(aides::lire_fichier(image).substr(1, 3), "PNG");

    // A page of another origin in the same window gets no bridge, and the host refuses its messages.
    session.naviguer("data:text/html,<title>ailleurs</title>");
    EXPECT_EQ(session.executer("return window.__QIV__ === undefined"), true);
    const Json refus = session.executer(
        "return window.webkit.messageHandlers.qiv.postMessage({cmd: 'app_quitter', args: {}})"
        ".then(() => 'accepte', e => String(e && e.message || e));");
    EXPECT_THAT(refus.get<std::string>(), HasSubstr("Command app_quitter not allowed by ACL"));
    EXPECT_THAT(session.journal(), ::testing::Not(HasSubstr("Fermeture demandée")));
}

TEST(HoteE2E, MagasinSurvitAuRedemarrageEtCoffre) {
    aides::DossierTemporaire home;
    {
        e2e::Session session({.home = home.chemin()});
        for (const auto& [op, args] : {std::pair<std::string, Json>{"plugin:store|load", {{"path", "qiv-config.dat"}}},
                                       {"plugin:store|set", {{"path", "qiv-config.dat"}, {"key", "ui-theme"}, {"value", "clair"}}},
                                       {"plugin:store|save", {{"path", "qiv-config.dat"}}}}) {
            const auto r = session.invoquer(op, args);
            ASSERT_TRUE(r) << op << " : " << r.error();
        }

        const auto cle = session.invoquer("twitch_obtenir_cle_coffre");
        ASSERT_TRUE(cle) << cle.error();
        ASSERT_EQ(cle->get<std::string>().size(), 44u);
        const auto dossier = session.invoquer("plugin:path|resolve_directory", {{"directory", "AppData"}});
        ASSERT_TRUE(dossier);
        const std::string chemin = dossier->get<std::string>() + "/twitch.hold";
        enregistrer_tokens(session, chemin, cle->get<std::string>());
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_TRUE(fs::exists(chemin));
        const auto mauvais = session.invoquer("plugin:coffre|initialize", {{"snapshotPath", chemin}, {"password", "autre"}});
        ASSERT_FALSE(mauvais);
        EXPECT_THAT(mauvais.error(), HasSubstr("BadFileKey"));
        const auto dehors = session.invoquer("plugin:coffre|initialize", {{"snapshotPath", "/tmp/x.hold"}, {"password", "p"}});
        ASSERT_FALSE(dehors);
        EXPECT_THAT(dehors.error(), HasSubstr("Chemin de coffre refusé"));

        session.fermer_session();
        ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
    }
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(session.invoquer("plugin:store|load", {{"path", "qiv-config.dat"}}));
    EXPECT_EQ(session.invoquer("plugin:store|get", {{"path", "qiv-config.dat"}, {"key", "ui-theme"}}),
              Resultat<Json>(Json::array({"clair", true})));
}

TEST(HoteE2E, FermetureQuitterEtSigtermPassentParLaMemeSortie) {
    enum class Sortie { fenetre, bouton_fermer, commande, sigterm };
    for (const auto sortie : {Sortie::fenetre, Sortie::bouton_fermer, Sortie::commande, Sortie::sigterm}) {
        e2e::Session session;
        switch (sortie) {
            case Sortie::fenetre:
                session.fermer_session();
                break;
            case Sortie::bouton_fermer:  // the page saves what waits, then quits as the command does
                // Once the page's start-up has written the settings file (its saves queue behind its reads).
                ASSERT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session).contains("schemaVersion"); }, 60s));
                e2e::fermer_fenetre_principale(session);
                break;
            case Sortie::commande:
                (void)session.invoquer("app_quitter");  // the answer may not arrive before the window closes
                break;
            case Sortie::sigterm: {
                const auto pids = session.processus_programme();
                for (const pid_t pid : pids) {
                    const auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename().string();
                    if (exe.starts_with("qiv-deck-2026")) ::kill(pid, SIGTERM);
                }
                break;
            }
        }
        ASSERT_TRUE(session.attendre_fin_programme()) << static_cast<int>(sortie) << "\n" << session.journal();
        const std::string journal = session.journal();
        EXPECT_EQ(aides::occurrences(journal, "[App] ExitRequested — nettoyage en cours"), 1u) << static_cast<int>(sortie) << journal;
        EXPECT_EQ(aides::occurrences(journal, "[App] Fermeture demandée"),
                  sortie == Sortie::commande || sortie == Sortie::bouton_fermer ? 1u : 0u)
            << static_cast<int>(sortie) << journal;
    }
}

TEST(HoteE2E, EvenementDuCoeurEmisDUnFilDeTravail) {
    e2e::Session session;
    // The OBS connection command emits "obs:connexion" from a worker thread before it answers.
    session.executer("window.etats = []; window.__QIV__.ecouter('obs:connexion', e => window.etats.push(e.payload.etat));");
    const auto r = session.invoquer("obs_connecter", {{"url", "ws://127.0.0.1:9"}, {"motDePasse", ""}});
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(aides::attendre_que([&] { return session.executer("return window.etats.length > 0") == true; }, 20s));
    EXPECT_EQ(session.executer("return window.etats[0]"), "en-cours");
}

// A busy chat drops each message a moment after it came: the dashboard's web process collects its whole heap
// every time instead of leaving what outlived a young collection for a full one, which its engine put off
// until the process had grown by hundreds of MB. A value the developer set stays theirs.
TEST(HoteE2E, ProcessusWebCollecteSonTasEnEntier) {
    for (const auto& [environnement, attendu] :
         {std::pair<std::vector<std::string>, std::string>{{}, "false"}, {{"JSC_useGenerationalGC=true"}, "true"}}) {
        e2e::Session session({.environnement = environnement});
        std::vector<std::string> variables;
        for (const pid_t pid : session.processus_programme()) {
            const auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename().string();
            if (!exe.starts_with("WebKitWebProcess")) continue;
            for (const auto v : std::views::split(aides::lire_fichier("/proc/" + std::to_string(pid) + "/environ"), '\0')) {
                variables.emplace_back(v.begin(), v.end());
            }
        }
        ASSERT_FALSE(variables.empty()) << "processus web introuvable";
        EXPECT_THAT(variables, ::testing::Contains("JSC_useGenerationalGC=" + attendu));
    }
}

// The broadcast window shows on stream. Its overlay page (another origin) has its calls refused by the
// host; even one of the program's own pages there may only ask the dashboard for its snapshot, and hears
// only the events the broadcast page draws.
TEST(HoteE2E, FenetreDeDiffusionNObtientQueLeSnapshot) {
    e2e::Session session;
    const std::string tableau = session.fenetre_courante();
    const std::string diffusion = e2e::ouvrir_fenetre_diffusion(session);
    ASSERT_FALSE(diffusion.empty());
    session.basculer_vers(diffusion);
    ASSERT_TRUE(e2e::attendre_script(session, "return location.pathname === '/diffusion.html' && document.readyState === 'complete'"))
        << session.executer("return location.href").dump();
    EXPECT_EQ(session.executer("return window.__QIV__ === undefined"), true);
    const auto poster = [&](std::string_view cmd, const Json& args) {
        return session.executer(
            "return window.webkit.messageHandlers.qiv.postMessage({cmd: arguments[0], args: arguments[1]})"
            ".then(() => 'accepte', e => String(e && e.message || e));",
            Json::array({cmd, args}));
    };
    EXPECT_EQ(poster("chat_envoyer_message", {{"message", "bonjour"}}), "Command chat_envoyer_message not allowed by ACL");
    EXPECT_EQ(poster("plugin:event|emit", {{"event", "widgets:demande-snapshot"}}), "Command plugin:event|emit not allowed by ACL");

    session.naviguer("qiv://localhost/diffusion.html?role=diffusion");
    ASSERT_TRUE(e2e::attendre_script(session, "return window.__QIV__ !== undefined && document.readyState === 'complete'"));
    for (const auto& [refuse, args] : {std::pair<std::string, Json>{"chat_envoyer_message", {{"message", "bonjour"}}},
                                       {"diagnostic_infos_systeme", Json::object()},
                                       {"input_viewer_demarrer", Json::object()},
                                       {"plugin:store|load", {{"path", "qiv-config.dat"}}},
                                       {"plugin:coffre|initialize", {{"snapshotPath", "/x/twitch.hold"}, {"password", "p"}}},
                                       {"plugin:event|emit", {{"event", "raccourci:declenche"}, {"payload", {{"action", "stream:toggle"}}}}}}) {
        EXPECT_EQ(aides::valeur_ou_erreur(session.invoquer(refuse, args)), "Command " + refuse + " not allowed by ACL");
    }
    EXPECT_EQ(aides::valeur_ou_erreur(session.invoquer("plugin:event|emit", {{"event", "widgets:demande-snapshot"}})), "null");

    // What the dashboard sends: the broadcast window hears the snapshot, never the chat.
    session.executer(
        "window.recus = [];"
        "for (const nom of ['widgets:update', 'chat:message']) window.__QIV__.ecouter(nom, e => window.recus.push(e.event));");
    session.basculer_vers(tableau);
    for (std::string_view evenement : {"chat:message", "widgets:update"}) {
        ASSERT_EQ(session.invoquer("plugin:event|emit", {{"event", evenement}, {"payload", {{"widgets", Json::array()}}}}),
                  Resultat<Json>(Json(nullptr)));
    }
    session.basculer_vers(diffusion);
    // Delivered in order: once the snapshot arrived, the chat message sent before it would have too.
    ASSERT_TRUE(e2e::attendre_script(session, "return window.recus.includes('widgets:update')", 10s))
        << session.executer("return [location.href, window.recus]").dump();
    EXPECT_EQ(session.executer("return window.recus.includes('chat:message')"), false);
    session.basculer_vers(tableau);
    EXPECT_TRUE(session.invoquer("diagnostic_infos_systeme"));
}

// A reset whose restart is refused reloads the page instead. Until then the page that saw the deletion
// cannot write its settings or the vault back; the new page starts from what is left and saves again.
TEST(HoteE2E, ReinitialisationPuisPageRechargeeQuiSauvegardeDeNouveau) {
    e2e::Session session;
    const auto parametres_enregistres = [&] {
        const Json fichier = e2e::fichier_parametres(session);
        return fichier.is_object() ? fichier : Json::object();
    };
    ASSERT_TRUE(e2e::attendre_script(session, e2e::tableau_pret));
    ASSERT_TRUE(aides::attendre_que([&] { return parametres_enregistres().value("schemaVersion", 0) == 1; }, 20s));
    const auto cle = session.invoquer("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(cle) << cle.error();
    const std::string coffre = (session.dossier_donnees() / "twitch.hold").string();
    enregistrer_tokens(session, coffre, cle->get<std::string>());
    if (::testing::Test::HasFatalFailure()) return;

    ASSERT_EQ(session.invoquer("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
    const Json parametres = {{"path", "qiv-config.dat"}};
    ASSERT_TRUE(session.invoquer("plugin:store|load", parametres));
    ASSERT_TRUE(session.invoquer("plugin:store|set", {{"path", "qiv-config.dat"}, {"key", "essai-ancienne-page"}, {"value", 1}}));
    EXPECT_EQ(aides::valeur_ou_erreur(session.invoquer("plugin:store|save", parametres)),
              "Sauvegarde refusée : les données ont été réinitialisées, redémarrage en attente");
    EXPECT_EQ(aides::valeur_ou_erreur(session.invoquer("plugin:coffre|initialize", {{"snapshotPath", coffre}, {"password", *cle}})),
              "Coffre indisponible : les données ont été réinitialisées, redémarrage en attente");
    EXPECT_FALSE(fs::exists(session.dossier_donnees() / "qiv-config.dat"));
    EXPECT_FALSE(fs::exists(coffre));

    session.naviguer("qiv://localhost/index.html");
    ASSERT_TRUE(e2e::attendre_script(session, e2e::tableau_pret));
    // The new page's own first-start save reaches the file, without what the old page had set.
    ASSERT_TRUE(aides::attendre_que([&] { return parametres_enregistres().value("schemaVersion", 0) == 1; }, 20s))
        << session.journal();
    EXPECT_FALSE(parametres_enregistres().contains("essai-ancienne-page"));
    const auto nouvelle_cle = session.invoquer("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(nouvelle_cle) << nouvelle_cle.error();
    ASSERT_EQ(session.invoquer("plugin:coffre|initialize", {{"snapshotPath", coffre}, {"password", *nouvelle_cle}}), Resultat<Json>(Json(nullptr)));
    // A new vault: the old tokens are gone (the new page may have made its client already).
    (void)session.invoquer("plugin:coffre|create_client", {{"snapshotPath", coffre}, {"client", "twitch_client"}});
    EXPECT_EQ(aides::valeur_ou_erreur(session.invoquer(
                  "plugin:coffre|get_store_record", {{"snapshotPath", coffre}, {"client", "twitch_client"}, {"key", "tokens"}})),
              "null");
}
