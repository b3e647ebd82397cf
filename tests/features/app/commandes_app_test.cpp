// CTest labels: tsan
// The application commands on the in-memory host: the full reset deletes exactly its list, the quit and
// restart requests reach the host and the broadcast refresh never sends a broken address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/processus.hpp"
#include "app/enregistrement.hpp"
#include "features/app/commandes.hpp"
#include "features/twitch/coffre_commandes.hpp"
#include "features/utilitaires/commandes.hpp"
#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

// No Secret Service for these tests: the credential step of the reset fails and is ignored.
struct SansTrousseau : aides::VariableEnvironnement {
    SansTrousseau() : VariableEnvironnement("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qiv-test-bus") {}
};

struct Banc : aides::BancCommandes {
    aides::DossierTemporaire dossier;
    fs::path donnees = dossier / "donnees";
    fs::path locales = dossier / "local";

    Banc() {
        app = std::make_shared<AppHandleMemoire>(dossier.chemin());
        etats.enregistrer(ObsClient::nouveau());
        etats.enregistrer(ServeurDiffusion::nouveau(std::nullopt, donnees / "medias"));
        commandes_app::enregistrer_commandes(registre);
        utilitaires::enregistrer_commandes(registre);
        twitch_coffre::enregistrer_commandes(registre);
    }
};

}  // namespace

TEST(CommandesApp, ToutesLesCommandesSEnregistrentSelonLeCatalogue) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    for (std::string_view nom : {"reinitialiser_toutes_donnees", "app_redemarrer", "app_quitter", "diffusion_rafraichir",
                                 "ouvrir_url", "twitch_obtenir_cle_coffre", "twitch_reinitialiser_stronghold"}) {
        EXPECT_TRUE(registre.est_enregistree(nom)) << nom;
    }
}

TEST(CommandesApp, ReinitialisationSupprimeExactementSaListe) {
    SansTrousseau sans_trousseau;
    Banc banc;
    for (const auto& f : {banc.donnees / "qiv-config.dat", banc.donnees / "medias/a.png", banc.donnees / "medias/s/b.mp4",
                          banc.locales / "salt.txt", banc.donnees / "salt.txt", banc.donnees / "twitch.hold", banc.locales / "qiv-dashboard.log",
                          banc.locales / "cache_version.txt", banc.locales / "EBWebView/x", banc.donnees / "dist/index.html",
                          banc.donnees / "autre.dat"}) {
        aides::ecrire_fichier(f, "{}");
    }
    auto magasins = banc.app->magasins();
    ASSERT_TRUE(magasins->executer("load", Json::parse(R"({"path":"qiv-config.dat"})")));
    ASSERT_TRUE(magasins->executer("set", Json::parse(R"({"path":"qiv-config.dat","key":"k","value":1})")));

    aides::CaptureJournal journal;
    EXPECT_EQ(banc.appeler("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
    for (const auto& parti : {"qiv-config.dat", "twitch.hold"}) EXPECT_FALSE(fs::exists(banc.donnees / parti)) << parti;
    EXPECT_FALSE(fs::exists(banc.locales / "salt.txt"));
    EXPECT_FALSE(fs::exists(banc.donnees / "salt.txt")) << "beside the vault, where it lives now";
    EXPECT_TRUE(fs::is_directory(banc.donnees / "medias"));
    EXPECT_TRUE(fs::is_empty(banc.donnees / "medias"));
    EXPECT_EQ(fs::status(banc.donnees / "medias").permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto& reste : {banc.locales / "qiv-dashboard.log", banc.locales / "cache_version.txt",
                              banc.locales / "EBWebView/x", banc.donnees / "dist/index.html", banc.donnees / "autre.dat"}) {
        EXPECT_TRUE(fs::exists(reste)) << reste;
    }
    const std::string texte = journal.texte();
    const auto position = [&](std::string_view ligne) { return texte.find(ligne); };
    const std::string_view lignes[] = {
        "WARN  qiv_deck_2026_lib::features::app] [App] Réinitialisation complète demandée — suppression de toutes les données utilisateur",
        "[App] Cache mémoire de qiv-config.dat vidé",
        "[App] qiv-config.dat supprimé",
        "[App] Dossier medias/ supprimé",
        "[App] salt.txt supprimé (tokens Twitch invalidés)",
        "[App] twitch.hold supprimé (tokens OAuth effacés)",
        "WARN  qiv_deck_2026_lib::features::app] [App] Réinitialisation complète terminée — l'app va redémarrer",
    };
    for (std::size_t i = 0; i < std::size(lignes); ++i) {
        ASSERT_NE(position(lignes[i]), std::string::npos) << lignes[i] << "\n" << texte;
        if (i > 0) {
            EXPECT_LT(position(lignes[i - 1]), position(lignes[i])) << lignes[i];
        }
    }
    // A store write after the reset cannot bring the settings back before the restart.
    ASSERT_TRUE(magasins->executer("load", Json::parse(R"({"path":"qiv-config.dat"})")));
    EXPECT_FALSE(magasins->executer("save", Json::parse(R"({"path":"qiv-config.dat"})")));
    EXPECT_FALSE(fs::exists(banc.donnees / "qiv-config.dat"));
}

TEST(CommandesApp, ReinitialisationSansRienEtEchecs) {
    SansTrousseau sans_trousseau;
    {
        Banc banc;
        aides::CaptureJournal journal;
        EXPECT_EQ(banc.appeler("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
        EXPECT_TRUE(fs::is_directory(banc.donnees / "medias"));
        EXPECT_FALSE(journal.contient("supprimé")) << journal.texte();
        EXPECT_FALSE(journal.contient("vidé"));
    }
    {
        // A settings "file" that cannot be deleted: the reset stops there and touches nothing after it.
        Banc banc;
        aides::ecrire_fichier(banc.donnees / "qiv-config.dat/dedans", "x");
        aides::ecrire_fichier(banc.donnees / "medias/a.png", "x");
        aides::ecrire_fichier(banc.locales / "salt.txt", "x");
        aides::ecrire_fichier(banc.donnees / "twitch.hold", "x");
        const auto r = banc.appeler("reinitialiser_toutes_donnees");
        ASSERT_TRUE(r && !*r);
        EXPECT_THAT(r->error(), HasSubstr("Impossible de supprimer qiv-config.dat : "));
        EXPECT_TRUE(fs::exists(banc.donnees / "medias/a.png"));
        EXPECT_TRUE(fs::exists(banc.locales / "salt.txt"));
        EXPECT_TRUE(fs::exists(banc.donnees / "twitch.hold"));
        // Nothing was lost, so the pages may go on saving.
        auto m = banc.app->magasins();
        ASSERT_TRUE(m->executer("load", Json::parse(R"({"path":"autre.dat"})")));
        EXPECT_TRUE(m->executer("save", Json::parse(R"({"path":"autre.dat"})")));
    }
    {
        aides::BancCommandes banc;  // a host without folders
        commandes_app::enregistrer_commandes(banc.registre);
        const auto r = banc.appeler("reinitialiser_toutes_donnees");
        ASSERT_TRUE(r && !*r);
        EXPECT_THAT(r->error(), HasSubstr("Impossible de trouver app_data_dir : "));
    }
}

namespace {

Json args(std::string_view texte) { return Json::parse(texte); }

// What the page holds before a reset: a saved setting ("ancien") and the Twitch tokens in "twitch.hold".
struct BancAvecDonnees : Banc {
    std::shared_ptr<Magasins> magasins = app->magasins();
    std::shared_ptr<Coffres> coffres = app->coffres();
    std::string coffre = (donnees / "twitch.hold").string();

    BancAvecDonnees() {
        const Json ouvrir = {{"snapshotPath", coffre}, {"password", "mot-de-passe"}};
        const Json client = {{"snapshotPath", coffre}, {"client", "twitch_client"}};
        Json record = client;
        record["key"] = "tokens";
        record["value"] = Json::array({123u, 125u});
        for (const auto& [operation, arguments] : {std::pair{"initialize", ouvrir}, {"create_client", client},
                                                   {"save_store_record", record}, {"save", Json{{"snapshotPath", coffre}}}}) {
            const auto r = coffres->executer(operation, arguments);
            EXPECT_TRUE(r) << operation << " : " << r.error();
        }
        const auto r = ecrire_parametre("ancien", 1);
        EXPECT_TRUE(r) << r.error();
    }

    // What the page does for one setting: open the file (or join the open copy), set the key, save.
    Resultat<Json> ecrire_parametre(std::string_view cle, const Json& valeur) {
        const Json chemin = {{"path", "qiv-config.dat"}};
        Json ecriture = chemin;
        ecriture["key"] = cle;
        ecriture["value"] = valeur;
        for (const auto& [operation, arguments] : {std::pair{"load", chemin}, {"set", ecriture}}) {
            if (auto r = magasins->executer(operation, arguments); !r) return r;
        }
        return magasins->executer("save", chemin);
    }
    Resultat<Json> tokens() {
        return coffres->executer("get_store_record", {{"snapshotPath", coffre}, {"client", "twitch_client"}, {"key", "tokens"}});
    }
};

}  // namespace

// Between a reset and the restart, the page that saw it may still save: neither its settings nor the
// vault it had open come back. Once a new page starts from the files, both work again.
TEST(CommandesApp, ApresLaReinitialisationRienNEstReecritJusquAUnePageNeuve) {
    SansTrousseau sans_trousseau;
    BancAvecDonnees banc;
    ASSERT_EQ(banc.appeler("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
    EXPECT_FALSE(fs::exists(banc.coffre));

    // The old page: a debounced save, a token refresh that saves the vault, a vault opened anew.
    EXPECT_EQ(aides::erreur(banc.ecrire_parametre("ancien", 2)),
              "Sauvegarde refusée : les données ont été réinitialisées, redémarrage en attente");
    EXPECT_FALSE(banc.tokens()) << "the old tokens are no longer held";
    EXPECT_FALSE(banc.coffres->executer("save", {{"snapshotPath", banc.coffre}}));
    EXPECT_EQ(aides::erreur(banc.coffres->executer("initialize", {{"snapshotPath", banc.coffre}, {"password", "mot-de-passe"}})),
              "Coffre indisponible : les données ont été réinitialisées, redémarrage en attente");
    for (const auto& f : {banc.donnees / "qiv-config.dat", banc.donnees / "twitch.hold", banc.locales / "salt.txt"}) {
        EXPECT_FALSE(fs::exists(f)) << f;
    }

    // What the host does when a new dashboard page commits: the files are read anew and saves work.
    banc.magasins->repartir_des_fichiers();
    banc.coffres->debloquer();
    ASSERT_TRUE(banc.magasins->executer("load", args(R"({"path":"qiv-config.dat"})")));
    EXPECT_EQ(banc.magasins->executer("get", args(R"({"path":"qiv-config.dat","key":"ancien"})")),
              Resultat<Json>(Json::array({nullptr, false})));
    EXPECT_TRUE(banc.ecrire_parametre("schemaVersion", 1));
    EXPECT_EQ(Json::parse(aides::lire_fichier(banc.donnees / "qiv-config.dat")), Json({{"schemaVersion", 1}}));
    ASSERT_TRUE(banc.coffres->executer("initialize", {{"snapshotPath", banc.coffre}, {"password", "nouveau"}}));
    EXPECT_FALSE(banc.coffres->executer("load_client", {{"snapshotPath", banc.coffre}, {"client", "twitch_client"}}))
        << "a new, empty vault";
}

// A reset that stops after the settings file went leaves the program running: its pages save again, and
// the vault, not reached yet, keeps working.
TEST(CommandesApp, ReinitialisationInterrompueLaisseSauvegarder) {
    SansTrousseau sans_trousseau;
    BancAvecDonnees banc;
    banc.app->retirer_dossier(DossierApp::donnees_locales);

    const auto r = banc.appeler("reinitialiser_toutes_donnees");
    ASSERT_TRUE(r && !*r);
    EXPECT_THAT(r->error(), HasSubstr("Impossible de trouver app_local_data_dir : "));
    EXPECT_FALSE(fs::exists(banc.donnees / "qiv-config.dat"));

    const auto sauve = banc.ecrire_parametre("ui-theme", "sombre");
    EXPECT_TRUE(sauve) << sauve.error();
    EXPECT_EQ(Json::parse(aides::lire_fichier(banc.donnees / "qiv-config.dat")), Json({{"ui-theme", "sombre"}}));
    EXPECT_EQ(banc.tokens(), Resultat<Json>(Json::array({123, 125})));
    EXPECT_TRUE(banc.coffres->executer("save", {{"snapshotPath", banc.coffre}}));
    EXPECT_TRUE(fs::exists(banc.coffre));
}

TEST(CommandesApp, QuitterRedemarrerEtRafraichirLaDiffusion) {
    Banc banc;
    aides::CaptureJournal journal;
    EXPECT_EQ(banc.appeler("app_quitter"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(banc.app->code_sortie(), 0);
    EXPECT_TRUE(journal.contient("[App] Fermeture demandée"));
    EXPECT_EQ(banc.appeler("app_redemarrer"), Resultat<Json>(Json(nullptr)));
    EXPECT_TRUE(banc.app->redemarrage_demande());
    EXPECT_TRUE(journal.contient("[App] Redémarrage demandé"));
    // A program that cannot run again in place says why and runs on, rather than ending.
    banc.app->refuser_redemarrage("No such file or directory");
    EXPECT_EQ(banc.appeler("app_redemarrer"), Resultat<Json>(echec("Redémarrage impossible : No such file or directory")));
    EXPECT_TRUE(journal.contient("[App] Redémarrage impossible : No such file or directory"));

    // Without a port the browser source keeps its address; the broadcast window still reloads.
    aides::attendre(banc.runtime, banc.app->ouvrir_fenetre({.label = "diffusion", .url = "http://127.0.0.1:1/x"}));
    EXPECT_EQ(banc.appeler("diffusion_rafraichir"), Resultat<Json>(Json(nullptr)));
    EXPECT_THAT(banc.app->operations_fenetres(), ::testing::Contains("recharger diffusion"));
    EXPECT_TRUE(journal.contient("[Diffusion] Rafraîchissement demandé"));
    EXPECT_TRUE(journal.contient("[Diffusion] Refresh browser source ignoré"));
    EXPECT_FALSE(journal.contient("SetInputSettings"));
}

// A vault that no longer opens is never deleted: it goes aside under a dated name, whole, and the answer
// names it for the page's notice.
TEST(CommandesApp, LeCoffreIllisibleEstMisDeCoteJamaisSupprime) {
    Banc banc;
    aides::CaptureJournal journal;
    EXPECT_EQ(banc.appeler("twitch_reinitialiser_stronghold"), Resultat<Json>(Json(nullptr)));
    EXPECT_TRUE(journal.contient("INFO  qiv_deck_2026_lib::features::twitch] [Twitch] Stronghold absent, rien à supprimer"));

    aides::ecrire_fichier(banc.donnees / "twitch.hold", "les secrets du streamer");
    aides::ecrire_fichier(banc.donnees / "salt.txt", "sel");
    const auto r = banc.appeler("twitch_reinitialiser_stronghold");
    ASSERT_TRUE(r && *r && (*r)->is_string()) << (r && !*r ? r->error() : "");
    const fs::path garde = (*r)->get<std::string>();
    EXPECT_EQ(garde.parent_path(), banc.donnees);
    EXPECT_THAT(garde.filename().string(), ::testing::StartsWith("twitch.hold.illisible-"));
    EXPECT_EQ(aides::lire_fichier(garde), "les secrets du streamer");
    EXPECT_FALSE(fs::exists(banc.donnees / "twitch.hold"));
    EXPECT_TRUE(fs::exists(banc.donnees / "salt.txt")) << "the salt stays: the kept vault still needs it";
    EXPECT_TRUE(journal.contient("WARN  qiv_deck_2026_lib::features::twitch] [Twitch] Coffre illisible mis de côté : " +
                                 (banc.donnees / "twitch.hold").string() + " gardé sous " + garde.string()));

    fs::create_directories(banc.donnees / "twitch.hold");
    const auto dossier = banc.appeler("twitch_reinitialiser_stronghold");
    ASSERT_TRUE(dossier && !*dossier);
    EXPECT_THAT(dossier->error(), HasSubstr("Mise de côté du coffre échouée : "));
    EXPECT_TRUE(fs::is_directory(banc.donnees / "twitch.hold"));
}
