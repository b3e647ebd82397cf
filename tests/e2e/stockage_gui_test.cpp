// What the streamer made survives the faults a streamer's machine really has, through the real program on
// a real HOME, restarted on it: a keyring that lost the vault's password, a state folder cleaned up, a
// vault damaged or without its salt, a settings file cut short or kept as a link with the dotfiles,
// widgets of a kind this build does not know, and changes made just before the window is closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "aides/aides.hpp"
#include "aides/trousseau.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/twitch_factice.hpp"
#include "hote/plugins/coffre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;
using e2e::attendre_script;

namespace {

constexpr std::string_view mot_de_passe = "mdp-du-coffre-de-la-streameuse-0000000000=";

fs::path dossier_donnees(const fs::path& home) { return home / "data" / "com.kestrune.qiv.dashboard"; }
fs::path dossier_etat(const fs::path& home) { return home / "state" / "com.kestrune.qiv.dashboard"; }

// The texts of the notices on screen.
std::vector<std::string> notices(e2e::Session& session) {
    const Json r = session.executer("return [...document.querySelectorAll('.notification .message')].map(m => m.textContent)");
    return r.is_array() ? r.get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The notice holding `morceau`, once shown ("" when none came).
std::string attendre_notice(e2e::Session& session, std::string_view morceau) {
    std::string trouvee;
    aides::attendre_que(
        [&] {
            for (const auto& n : notices(session)) {
                if (n.find(morceau) != std::string::npos) return !(trouvee = n).empty();
            }
            return false;
        },
        60s);
    return trouvee;
}

// Validations of the stored Twitch token the fake has seen: the page read the tokens from the vault.
std::size_t validations(const aides::TwitchFactice& twitch) {
    std::size_t n = 0;
    for (const auto& r : twitch.requetes()) {
        if (r.chemin() == "/oauth2/validate" && r.entete("authorization") == "OAuth " + std::string(aides::TwitchFactice::token_initial)) ++n;
    }
    return n;
}

// A HOME with the vault as an earlier version left it (its salt in the local data folder only, the tokens
// record in the file, the password in the keyring), and the Twitch fake the page validates the tokens at.
struct HomeAvecCoffre {
    aides::TwitchFactice twitch;
    const aides::EnvironnementTwitch environnement{twitch};
    aides::DossierTemporaire home;
    fs::path vault = dossier_donnees(home.chemin()) / "twitch.hold";

    explicit HomeAvecCoffre(const aides::Trousseau& trousseau) {
        e2e::bienvenue_deja_vue(home.chemin());
        trousseau.poser_cle_coffre(mot_de_passe);
        const auto sel = coffre::lire_ou_creer_sel(dossier_etat(home.chemin()) / "salt.txt");
        if (!sel) throw std::runtime_error(sel.error());
        auto ouvert = coffre::Coffre::ouvrir(vault, mot_de_passe, *sel, coffre::ParametresDerivation::minimaux());
        if (!ouvert) throw std::runtime_error(ouvert.error());
        const std::string tokens = R"({"access_token":")" + std::string(aides::TwitchFactice::token_initial) +
                                   R"(","refresh_token":"r","broadcaster_id":"424242","login":"streameuse","expires_in":14400})";
        ouvert->client("twitch_client")["tokens"] = {tokens.begin(), tokens.end()};
        if (auto r = ouvert->enregistrer(vault); !r) throw std::runtime_error(r.error());
    }
};

// Files of the data folder whose name begins with `prefixe`.
std::vector<fs::path> fichiers(const fs::path& dossier, std::string_view prefixe) {
    std::vector<fs::path> trouves;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dossier, ec)) {
        if (e.path().filename().string().starts_with(prefixe)) trouves.push_back(e.path());
    }
    return trouves;
}

fs::perms droits(const fs::path& chemin) { return fs::status(chemin).permissions() & fs::perms::all; }

Json widget_vide(std::string_view id, int x, int y) {
    return {{"id", id},       {"type", "vide"},    {"titre", id},     {"x", x},           {"y", y},
            {"largeur", 480}, {"hauteur", 270},    {"zIndex", 1},     {"visible", true},  {"reduit", false},
            {"verrouille", false}, {"trouObs", false}, {"modeFlottant", false}, {"contenu", nullptr}};
}

// The widgets of the first scene of the settings file, as stored (an empty list while there are none).
Json widgets_du_fichier(const e2e::Session& session) {
    const Json p = e2e::fichier_parametres(session);
    if (!p.is_object()) return Json::array();
    const Json scenes = p.value("scenes", Json::object()).value("scenes", Json::array());
    if (!scenes.is_array() || scenes.empty() || !scenes[0].is_object()) return Json::array();
    return scenes[0].value("widgets", Json::array());
}

std::vector<std::string> ids_widgets(const Json& widgets) {
    std::vector<std::string> ids;
    for (const auto& w : widgets) ids.push_back(w.is_object() ? w.value("id", "?") : "?");
    return ids;
}

// Opens a card from the sidebar. Through the page: the cards already open dim the rest of the window, and
// a pointer there would close them.
void ouvrir_carte(e2e::Session& session, std::string_view groupe, std::string_view carte) {
    const std::string entree = ".entree[data-carte=" + std::string(carte) + "]";
    if (session.executer("return document.querySelector(arguments[0]) === null", Json::array({entree})) == true) {
        e2e::cliquer(session, "[data-groupe=" + std::string(groupe) + "]");
    }
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('" + entree + "') !== null", 10s));
    e2e::cliquer(session, entree);
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante[data-carte=" + std::string(carte) + "]') !== null"));
}

}  // namespace

// A keyring reset (or a HOME copied to another machine): the vault is there, its password is not. The
// program makes no new password as if nothing existed, leaves the file as it is and says so; the keyring
// restored, the secrets come back.
TEST(StockageE2E, CleRetireeDuTrousseauLeCoffreResteEtRevientAvecElle) {
    aides::Trousseau trousseau;
    aides::TwitchFactice twitch;
    const aides::EnvironnementTwitch environnement(twitch);
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin());
    e2e::Session session({.home = home.chemin(), .bus_session = trousseau.adresse_bus()});
    ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
    e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string cle = trousseau.cle_coffre();
    ASSERT_EQ(cle.size(), 44u);
    const auto vault = session.dossier_donnees() / "twitch.hold";
    const std::string avant = aides::lire_fichier(vault);

    trousseau.retirer_cle_coffre();
    const auto debut = e2e::redemarrer_meme_home(session);
    const std::string notice = attendre_notice(session, "key of the secrets vault is missing from the system keyring");
    EXPECT_THAT(notice, HasSubstr(vault.string())) << session.journal().substr(debut);
    EXPECT_THAT(session.journal().substr(debut),
                HasSubstr("[Twitch] Clé du coffre absente du trousseau alors que " + vault.string() +
                          " existe : aucune nouvelle clé, le coffre reste tel quel"));
    EXPECT_EQ(aides::lire_fichier(vault), avant);
    EXPECT_EQ(trousseau.cle_coffre(), "") << "no new password made";
    EXPECT_TRUE(fichiers(session.dossier_donnees(), "twitch.hold.").empty());

    // The keyring restored: the next start reads the tokens again, from the same file.
    trousseau.poser_cle_coffre(cle);
    const auto vues = validations(twitch);
    e2e::redemarrer_meme_home(session);
    EXPECT_TRUE(aides::attendre_que([&] { return validations(twitch) > vues; }, 60s)) << session.journal();
    EXPECT_EQ(aides::lire_fichier(vault), avant);
    for (const auto& n : notices(session)) EXPECT_THAT(n, ::testing::Not(HasSubstr("secrets vault"))) << n;
}

// The state folder looks disposable (log, web caches): cleared, it takes nothing of the vault. A HOME of an
// earlier version, whose salt lived there, has it copied beside the vault at the first start.
TEST(StockageE2E, DossierDEtatEffaceLeCoffreSOuvreEncore) {
    aides::Trousseau trousseau;
    HomeAvecCoffre h(trousseau);
    const std::string avant = aides::lire_fichier(h.vault);

    e2e::Session session({.home = h.home.chemin(), .bus_session = trousseau.adresse_bus()});
    ASSERT_TRUE(aides::attendre_que([&] { return validations(h.twitch) > 0; }, 60s)) << session.journal();
    const auto vues = validations(h.twitch);
    e2e::redemarrer_meme_home(session, [&] { fs::remove_all(h.home / "state"); });
    EXPECT_TRUE(aides::attendre_que([&] { return validations(h.twitch) > vues; }, 60s)) << session.journal();
    EXPECT_EQ(aides::lire_fichier(h.vault), avant);
    EXPECT_TRUE(fichiers(h.vault.parent_path(), "twitch.hold.").empty());
    for (const auto& n : notices(session)) EXPECT_THAT(n, ::testing::Not(HasSubstr("secrets vault"))) << n;
}

// A vault that no longer opens (its salt gone before this version ever ran, or one byte damaged) is kept
// aside whole, and the notice names the file and why; the streamer starts again with an empty vault.
TEST(StockageE2E, CoffreIllisibleGardeDeCoteEtNomme) {
    struct Cas {
        std::string_view nom;
        std::string_view raison;
    };
    // One keyring for the whole test: a process reaches one session bus only.
    aides::Trousseau trousseau;
    for (const Cas c : {Cas{"sel perdu", "the salt.txt file that went with it is gone"},
                        Cas{"octet abîmé", "it no longer matches the key in the keyring, or it was changed"}}) {
        SCOPED_TRACE(c.nom);
        HomeAvecCoffre h(trousseau);
        const auto& vault = h.vault;
        if (c.nom == "sel perdu") {
            fs::remove_all(h.home / "state");
        } else {
            fs::copy_file(dossier_etat(h.home.chemin()) / "salt.txt", vault.parent_path() / "salt.txt");
            std::string octets = aides::lire_fichier(vault);
            octets[octets.size() - 5] = static_cast<char>(octets[octets.size() - 5] ^ 0x20);
            aides::ecrire_fichier(vault, octets);
        }
        const std::string avant = aides::lire_fichier(vault);

        e2e::Session session({.home = h.home.chemin(), .bus_session = trousseau.adresse_bus()});
        const std::string notice = attendre_notice(session, "secrets vault could no longer be opened");
        ASSERT_FALSE(notice.empty()) << session.journal();
        EXPECT_THAT(notice, HasSubstr("(" + std::string(c.raison) + ")"));
        const auto gardes = fichiers(vault.parent_path(), "twitch.hold.illisible-");
        ASSERT_EQ(gardes.size(), 1u);
        EXPECT_EQ(aides::lire_fichier(gardes[0]), avant) << "kept whole";
        EXPECT_THAT(notice, HasSubstr(gardes[0].string()));
        EXPECT_THAT(session.journal(), HasSubstr("[Twitch] Coffre illisible mis de côté : " + vault.string() + " gardé sous " + gardes[0].string()));
        EXPECT_EQ(trousseau.cle_coffre(), mot_de_passe) << "the password that opens the kept file stays";
        EXPECT_EQ(validations(h.twitch), 0u);
    }
}

// A settings file cut in half (a crash of another tool): kept aside, a notice, and the settings start
// from their defaults with saves that work. The folders and the file are the streamer's alone.
TEST(StockageE2E, ReglagesCoupesEnDeuxGardesEtLesSauvegardesRepartent) {
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin(), {{"ui-theme", "sombre"}, {"ui-taille-police", "large"}, {"scenes", e2e::scenes_widget_chat()}});
    const auto fichier = dossier_donnees(home.chemin()) / "qiv-config.dat";
    const std::string entier = aides::lire_fichier(fichier);
    aides::ecrire_fichier(fichier, entier.substr(0, entier.size() / 2));

    e2e::Session session({.home = home.chemin()});
    const std::string notice = attendre_notice(session, "Your settings file could not be read");
    ASSERT_FALSE(notice.empty()) << session.journal();
    const auto gardes = fichiers(dossier_donnees(home.chemin()), "qiv-config.dat.illisible-");
    ASSERT_EQ(gardes.size(), 1u);
    EXPECT_EQ(aides::lire_fichier(gardes[0]), entier.substr(0, entier.size() / 2));
    EXPECT_THAT(notice, HasSubstr(gardes[0].string()));
    EXPECT_THAT(session.journal(), HasSubstr("[App] qiv-config.dat illisible (JSON invalide) : gardé sous " + gardes[0].string()));

    // The defaults bring the welcome back; the streamer leaves it and picks the light theme.
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.modale-bienvenue') !== null"));
    e2e::cliquer(session, ".modale-bienvenue footer input[type=checkbox]");
    e2e::cliquer(session, ".modale-bienvenue .fermer");
    e2e::cliquer_pointeur(session, "[data-theme-choix=clair]");
    ASSERT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session).value("ui-theme", "") == "clair"; }, 30s))
        << aides::lire_fichier(fichier);
    EXPECT_EQ(droits(fichier), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(droits(dossier_donnees(home.chemin())), fs::perms::owner_all);
    EXPECT_EQ(droits(dossier_donnees(home.chemin()) / "medias"), fs::perms::owner_all);

    e2e::redemarrer_meme_home(session);
    EXPECT_EQ(e2e::fichier_parametres(session).value("ui-theme", ""), "clair");
    EXPECT_TRUE(attendre_script(session, "return document.documentElement.dataset.theme === 'clair'"));
    EXPECT_EQ(fichiers(dossier_donnees(home.chemin()), "qiv-config.dat.illisible-"), gardes) << "kept, and no other";
    for (const auto& n : notices(session)) EXPECT_THAT(n, ::testing::Not(HasSubstr("could not be read"))) << n;
}

// The settings file kept with the dotfiles as a symbolic link: a change reaches the link's target, and
// the link stays a link.
TEST(StockageE2E, ReglagesEnLienSymboliqueSuivis) {
    aides::DossierTemporaire home;
    fs::create_directories(home / "dotfiles");
    aides::ecrire_fichier(home / "dotfiles" / "qiv.json", R"({"bienvenue-version":2,"onboarding-vu":true,"ui-theme":"sombre"})");
    fs::create_directories(dossier_donnees(home.chemin()));
    const auto lien = dossier_donnees(home.chemin()) / "qiv-config.dat";
    fs::create_symlink(home / "dotfiles" / "qiv.json", lien);

    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
    e2e::cliquer_pointeur(session, "[data-theme-choix=clair]");
    const auto theme_de_la_cible = [&] {
        const Json cible = lire_json(aides::lire_fichier(home / "dotfiles" / "qiv.json"));
        return cible.is_object() ? cible.value("ui-theme", "") : "";
    };
    ASSERT_TRUE(aides::attendre_que([&] { return theme_de_la_cible() == "clair"; }, 30s))
        << aides::lire_fichier(home / "dotfiles" / "qiv.json");
    EXPECT_TRUE(fs::is_symlink(lien));
    EXPECT_EQ(fs::read_symlink(lien), home / "dotfiles" / "qiv.json");
    EXPECT_TRUE(fichiers(dossier_donnees(home.chemin()), "qiv-config.dat.").empty()) << "no temporary file left beside the link";
}

// A scene holding a widget of a kind this build does not know, between two it knows: not drawn, said, and
// kept at its place in the file through a change and a restart.
TEST(StockageE2E, WidgetInconnuGardeEntreDeuxConnus) {
    aides::DossierTemporaire home;
    const Json inconnu = {{"id", "w_meteo"}, {"type", "meteo"}, {"x", 700}, {"y", 60}, {"largeur", 300}, {"hauteur", 200},
                          {"options", {{"ville", "Lyon"}, {"unites", "metrique"}}}};
    const Json scene = {{"id", "s_a"}, {"nom", "Scène A"}, {"privee", false}, {"miseEnAvant", false}, {"fond", nullptr},
                        {"widgets", Json::array({widget_vide("w_gauche", 200, 200), inconnu, widget_vide("w_droite", 1200, 700)})}};
    const Json scenes = {{"schemaVersion", 9}, {"sceneActiveId", "s_a"}, {"version", 1}, {"scenes", Json::array({scene})}};
    e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", scenes}});
    const std::vector<std::string> ordre = {"w_gauche", "w_meteo", "w_droite"};

    e2e::Session session({.home = home.chemin()});
    const std::string notice = attendre_notice(session, "of a kind this version does not know");
    EXPECT_THAT(notice, HasSubstr("(meteo)"));
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.coque-widget[data-widget-id]').length === 2"));
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.coque-widget[data-widget-id]')].map(e => e.dataset.widgetId).sort()"),
              Json::array({"w_droite", "w_gauche"}));
    EXPECT_EQ(ids_widgets(widgets_du_fichier(session)), ordre) << "nothing rewritten at load";

    // A change elsewhere in the scene: the left widget dragged by real pointer input.
    const auto canvas = e2e::boite(session, ".canvas-1920");
    const double echelle = canvas.largeur / 1920.0;
    e2e::glisser(session, static_cast<int>(canvas.x + 440 * echelle), static_cast<int>(canvas.y + 335 * echelle),
                 static_cast<int>(200 * echelle), static_cast<int>(100 * echelle), 8, 20);
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const Json w = widgets_du_fichier(session);
            return !w.empty() && w[0].is_object() && w[0].value("x", 200.0) > 300;
        },
        30s))
        << e2e::fichier_parametres(session).dump();
    const Json apres = widgets_du_fichier(session);
    ASSERT_EQ(ids_widgets(apres), ordre);
    EXPECT_EQ(apres[1], inconnu) << "untouched";

    e2e::redemarrer_meme_home(session);
    EXPECT_FALSE(attendre_notice(session, "of a kind this version does not know").empty());
    const Json relu = widgets_du_fichier(session);
    ASSERT_EQ(ids_widgets(relu), ordre);
    EXPECT_EQ(relu[1], inconnu);
}

// Three changes made just before the window's close button, each written a moment after it is made: the
// close writes them all before the program ends.
TEST(StockageE2E, ChangementsJusteAvantLaFermetureTousGardes) {
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin());
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, e2e::tableau_pret));
    // Once the page's start-up has written the settings file: its later saves are the changes below.
    ASSERT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session).contains("schemaVersion"); }, 60s));

    // Ready: the two cards open, then a waiting screen running (its title in the preview over the canvas).
    ouvrir_carte(session, "overlays", "just-chatting");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.just-chatting input.titre') !== null"));
    ouvrir_carte(session, "scene", "transitions");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante[data-carte=transitions] .effet[data-effet=vortex]') !== null"));
    ouvrir_carte(session, "overlays", "ecran-attente");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.ecran-attente-carte .lancer') !== null"));
    e2e::cliquer_pointeur(session, ".ecran-attente-carte .lancer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.apercu-ecran-attente .titre') !== null", 20s));
    e2e::cliquer(session, ".carte-flottante[data-carte=ecran-attente] .fermer");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante[data-carte=ecran-attente]') === null"));
    const auto fenetre = e2e::attendre_fenetre(session, "QIV Dashboard");
    ASSERT_FALSE(fenetre.empty());

    // The three changes, then at once the close button: the title typed, the effect chosen and both
    // cards closed (they lie over the preview), the preview's title dragged.
    session.executer("const e = document.querySelector('.just-chatting input.titre'); e.focus(); e.select();");
    Json touches = Json::array();
    for (const char c : std::string_view("Soiree quiz 42")) {
        touches.push_back({{"type", "keyDown"}, {"value", std::string(1, c)}});
        touches.push_back({{"type", "keyUp"}, {"value", std::string(1, c)}});
    }
    session.actions(Json::array({Json{{"type", "key"}, {"id", "clavier"}, {"actions", std::move(touches)}}}));
    session.executer(
        "document.querySelector('.carte-flottante[data-carte=transitions] .effet[data-effet=vortex]').click();"
        "for (const c of ['transitions', 'just-chatting']) document.querySelector(`.carte-flottante[data-carte=${c}] .fermer`).click();");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') === null"));
    const auto titre = e2e::boite(session, ".apercu-ecran-attente .titre");
    e2e::glisser(session, static_cast<int>(titre.x + titre.largeur / 2), static_cast<int>(titre.y + titre.hauteur / 2), 60, 40, 2, 10);
    e2e::redemarrer_meme_home(session);

    const Json p = e2e::fichier_parametres(session);
    EXPECT_EQ(p.value("just-chatting-config", Json::object()).value("titrePersonnalise", ""), "Soiree quiz 42") << p.dump();
    EXPECT_EQ(p.value("transitions", Json::object()).value("effetId", ""), "vortex") << p.dump();
    // Moved right and down from its default place (50 %, 10 %).
    const Json position = p.value("ecran-attente-positions", Json::object()).value("titre", Json::object());
    EXPECT_GT(position.value("x", 0.0), 51) << p.dump();
    EXPECT_GT(position.value("y", 0.0), 11) << p.dump();
}
