// OBS's own WebSocket settings as the real core finds them and the page shows them: a portable OBS in the
// install folder the streamer chose fills the welcome modal and the connection card, whose banners name
// the portable mode; once that folder is no longer a portable OBS, a detection on demand says it found
// nothing, in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aides/aides.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

std::string derniere_notification(Session& session) {
    return session.executer("return [...document.querySelectorAll('.notification .message')].map(m => m.textContent).at(-1) ?? ''")
        .get<std::string>();
}

bool notification_recue(Session& session, const std::string& texte) {
    return attendre_script(session, "return [...document.querySelectorAll('.notification .message')].some(m => m.textContent === " +
                                        Json(texte).dump() + ")",
                           30s);
}

// The text of the first notification shown after a click. The ones already shown are marked first: they
// close on their own after a few seconds, so neither their count nor their texts tell a new one apart.
std::string notification_apres_clic(Session& session, const std::string& selecteur) {
    session.executer("document.querySelectorAll('.notification').forEach(n => n.dataset.dejaVue = '1')");
    cliquer_pointeur(session, selecteur);
    const std::string nouvelle = "document.querySelector('.notification:not([data-deja-vue]) .message')";
    if (!attendre_script(session, "return " + nouvelle + " !== null", 30s)) return "(aucune notification)";
    return session.executer("return " + nouvelle + ".textContent").get<std::string>();
}

}  // namespace

TEST(ConfigObsE2E, ObsPortableDansLaModaleEtLaCarte) {
    aides::DossierTemporaire home, installation;
    const auto reglages = installation / "obs-portable-data/obs-studio/plugin_config/obs-websocket";
    fs::create_directories(reglages);
    aides::ecrire_fichier(reglages / "config.json", R"({"Server Port":4460,"Enable Authentication":true,"Server Secret":"s3cret-portable"})");
    aides::ecrire_fichier(installation / "portable_mode.txt", "");

    // A first start (the welcome modal opens) in French.
    fs::create_directories(home / "data" / "com.kestrune.qiv.dashboard");
    aides::ecrire_fichier(home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat", R"({"ui-langue":"fr"})");
    Session session({.home = home.chemin(), .environnement = {"QIV_OBS_INSTALLATION=" + installation.chemin().string()}});
    // The welcome modal of a first start detects on its own, silently.
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue [data-bloc=obs] .detectee') !== null", 60s))
        << session.journal();
    EXPECT_EQ(session.executer("return document.querySelector('.modale-bienvenue [data-bloc=obs] .detectee').textContent.trim()"),
              "Config OBS détectée automatiquement (mode portable + auth).");
    EXPECT_EQ(session.executer("const b = document.querySelector('.modale-bienvenue [data-bloc=obs]');"
                               " return [b.querySelector('input[type=text]').value, b.querySelector('input[type=password]').value]"),
              Json::array({"ws://127.0.0.1:4460", "s3cret-portable"}));
    EXPECT_NE(session.journal().find("[OBS Config] Config lue (source=portable, port=Some(4460), auth=true, secret=présent)"),
              std::string::npos);

    // On demand: what was found, then that nothing was.
    cliquer_pointeur(session, ".modale-bienvenue [data-action=recuperer-auto]");
    ASSERT_TRUE(notification_recue(session, "Config OBS trouvée (mode portable) ✓")) << derniere_notification(session);
    fs::remove(installation / "portable_mode.txt");
    cliquer_pointeur(session, ".modale-bienvenue [data-action=recuperer-auto]");
    ASSERT_TRUE(notification_recue(session, "OBS non détecté. Saisissez le Server Secret manuellement.")) << derniere_notification(session);
    EXPECT_EQ(session.executer("return document.querySelector('.modale-bienvenue [data-bloc=obs] .detectee')"), nullptr);
    // A connection asked with an address that is none ends the automatic attempts: the connection card
    // then shows its form (while OBS is sought, it shows only that it connects).
    saisir(session, ".modale-bienvenue [data-bloc=obs] input[type=text]", "pas une adresse");
    cliquer_pointeur(session, ".modale-bienvenue [data-bloc=obs] button.principal");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue [data-bloc=obs] .erreur') !== null", 30s));
    // Closed by its button, which the notifications may cover at the top right.
    session.executer("document.querySelector('.modale-bienvenue .fermer').click()");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') === null"));

    // The connection card: nothing, then the portable OBS again.
    if (session.executer("return document.querySelector('.entree[data-carte=connexions-obs]') === null") == true) {
        cliquer_pointeur(session, "[data-groupe=connexions]");
    }
    cliquer_pointeur(session, ".entree[data-carte=connexions-obs]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante [data-action=recuperer-auto]') !== null", 30s));
    EXPECT_EQ(notification_apres_clic(session, ".carte-flottante [data-action=recuperer-auto]"),
              "OBS non détecté. Saisissez le Server Secret manuellement.");
    aides::ecrire_fichier(installation / "portable_mode", "");
    EXPECT_EQ(notification_apres_clic(session, ".carte-flottante [data-action=recuperer-auto]"), "Config OBS trouvée (mode portable) ✓");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante .detectee') !== null", 30s));
    EXPECT_EQ(session.executer("return document.querySelector('.carte-flottante .detectee').textContent.trim()"),
              "✓ Config OBS détectée (mode portable + auth).");
    EXPECT_EQ(session.executer("const c = document.querySelector('.carte-flottante');"
                               " return [c.querySelector('input[type=text]').value, c.querySelector('input[type=password]').value]"),
              Json::array({"ws://127.0.0.1:4460", "s3cret-portable"}));
    session.capture_ecran("config-obs-portable");
}
