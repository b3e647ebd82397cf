// The Twitch sign-in in the real program against the loopback Twitch fake: a device-code sign-in by real
// pointer input, the tokens record in the vault, and the restarts a streamer meets (signed in again,
// Twitch out of reach, an expired token, a refused refresh, a sign-in cancelled), with screenshots of the
// connection cards in each state, in French and English. Nothing of a token or of the vault password may
// reach the log or the page's console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/twitch_factice.hpp"
#include "hote/plugins/coffre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;
using e2e::attendre_script;
using e2e::cliquer_pointeur;

namespace {

std::string texte(e2e::Session& session, std::string_view selecteur) {
    const Json r = session.executer("const e = document.querySelector(arguments[0]); return e ? e.textContent.trim() : null;",
                                    Json::array({selecteur}));
    return r.is_string() ? r.get<std::string>() : std::string();
}

// The status of the Twitch block of a card: "ok", "attente" or "off" ("" while the card is not shown).
std::string statut_twitch(e2e::Session& session, std::string_view carte) {
    const Json r = session.executer(
        "const e = document.querySelector(`.carte-flottante[data-carte=\"${arguments[0]}\"] [data-bloc=twitch] .statut`);"
        "return e ? e.dataset.statut : '';",
        Json::array({carte}));
    return r.is_string() ? r.get<std::string>() : std::string();
}

bool attendre_statut(e2e::Session& session, std::string_view carte, std::string_view statut, std::chrono::seconds delai = 30s) {
    return aides::attendre_que([&] { return statut_twitch(session, carte) == statut; }, delai);
}

std::string bouton(std::string_view carte, std::string_view action) {
    return "[data-carte=\"" + std::string(carte) + "\"] [data-action=" + std::string(action) + "]";
}

int nombre_notifications(e2e::Session& session, std::string_view message) {
    return session
        .executer("return [...document.querySelectorAll('.notification .message')].filter(e => e.textContent === arguments[0]).length",
                  Json::array({message}))
        .get<int>();
}

// One screenshot per language of the window as it is, the language switched by the top bar.
void captures(e2e::Session& session, std::string_view nom) {
    for (const char* langue : {"fr", "en"}) {
        session.executer("document.querySelector(`.langues [data-langue=\"${arguments[0]}\"]`).click()", Json::array({langue}));
        const std::string groupe = std::string(langue) == "fr" ? "Plateformes" : "Platforms";
        ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante .groupe h3')?.textContent === '" + groupe + "'"));
        // The new texts painted before the picture is taken.
        session.executer("return new Promise(r => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => r(true))), 100))");
        session.capture_ecran(std::string("twitch-") + std::string(nom) + "-" + langue);
    }
}

void ouvrir_carte_twitch(e2e::Session& session) {
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.app .sidebar') !== null"));
    cliquer_pointeur(session, "[data-groupe=connexions]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.entree[data-carte=connexions-twitch]') !== null"));
    cliquer_pointeur(session, ".entree[data-carte=connexions-twitch]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante[data-carte=connexions-twitch] [data-bloc=twitch]') !== null"));
}

// Clicks "Connecter Twitch" in the card and answers the code it shows.
std::string demander_code(e2e::Session& session, std::string_view carte) {
    cliquer_pointeur(session, bouton(carte, "connecter-twitch"));
    const std::string selecteur = "[data-carte=\"" + std::string(carte) + "\"] .code-utilisateur";
    std::string code;
    aides::attendre_que([&] { return !(code = texte(session, selecteur)).empty(); }, 20s);
    return code;
}

struct Coffre {
    std::string texte;      // the tokens record as stored, or empty
    std::string mot_de_passe;
};

// The tokens record as the vault file holds it, decrypted with the password of the keyring.
Coffre lire_coffre(e2e::Session& session) {
    Coffre lu;
    const auto cle = session.invoquer("twitch_obtenir_cle_coffre");
    if (!cle || !cle->is_string()) return lu;
    lu.mot_de_passe = cle->get<std::string>();
    const auto enregistrement = coffre::lire_enregistrement(session.dossier_donnees() / "twitch.hold",
                                                            session.home() / "state" / "com.kestrune.qiv.dashboard" / "salt.txt",
                                                            lu.mot_de_passe, "twitch_client", "tokens");
    if (enregistrement && *enregistrement) lu.texte.assign((*enregistrement)->begin(), (*enregistrement)->end());
    return lu;
}

std::vector<std::string> cles(const Json& objet) {
    std::vector<std::string> noms;
    for (const auto& [cle, valeur] : objet.items()) noms.push_back(cle);
    return noms;
}

std::size_t compter(const std::vector<aides::RequeteFactice>& requetes, std::size_t depuis, std::string_view chemin,
                    std::string_view grant = {}) {
    std::size_t n = 0;
    for (std::size_t i = depuis; i < requetes.size(); ++i) {
        const auto& r = requetes[i];
        if (r.chemin() != chemin) continue;
        if (!grant.empty() && aides::valeur_requete(aides::paires_requete(r.cible), "grant_type") != std::string(grant)) continue;
        ++n;
    }
    return n;
}


constexpr std::string_view cles_attendues[] = {"access_token", "refresh_token", "broadcaster_id", "login", "expires_in"};
constexpr const char* expiree = "Session Twitch expirée. Reconnectez-vous pour utiliser les fonctionnalités communauté.";

}  // namespace

TEST(TwitchE2E, ConnexionRedemarragesEtFinDeSession) {
    aides::TwitchFactice twitch;
    const aides::EnvironnementTwitch environnement(twitch);
    aides::DossierTemporaire home;
    aides::ecrire_fichier(home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat",
                          R"({"bienvenue-version":2,"onboarding-vu":true,"ui-langue":"fr"})");
    // What the program wrote on its standard output and error (the page's console among it), every session.
    std::string console;
    std::string mot_de_passe;
    const auto demarrer = [&] { return std::make_unique<e2e::Session>(e2e::Options{.home = home.chemin()}); };
    const auto arreter = [&](std::unique_ptr<e2e::Session>& session) {
        session->fermer_session();
        ASSERT_TRUE(session->attendre_fin_programme());
        console += session->sortie() + session->erreurs();
        session.reset();
    };

    // 1. A first sign-in, by real pointer input, in "Twitch + Chat".
    auto session = demarrer();
    ouvrir_carte_twitch(*session);
    ASSERT_TRUE(attendre_statut(*session, "connexions-twitch", "off"));
    captures(*session, "carte-twitch-deconnecte");
    const std::string code = demander_code(*session, "connexions-twitch");
    ASSERT_THAT(code, ::testing::StartsWith("CODE")) << session->journal();
    EXPECT_EQ(statut_twitch(*session, "connexions-twitch"), "attente");
    captures(*session, "carte-twitch-attente");
    twitch.approuver(code);
    ASSERT_TRUE(attendre_statut(*session, "connexions-twitch", "ok")) << session->journal();
    EXPECT_EQ(texte(*session, "[data-carte=connexions-twitch] [data-bloc=twitch] .statut"), "Connected");  // the last capture is English
    EXPECT_EQ(texte(*session, "[data-carte=connexions-twitch] .code-utilisateur"), "");
    captures(*session, "carte-twitch-connecte");
    const std::size_t requetes_connexion = twitch.requetes().size();
    RecordProperty("requetes_connexion", static_cast<int>(requetes_connexion));

    // The record decrypts to its five keys in their order; the chat core reads it the same way.
    Coffre coffre_lu = lire_coffre(*session);
    mot_de_passe = coffre_lu.mot_de_passe;
    ASSERT_EQ(mot_de_passe.size(), 44u);
    const Json tokens = lire_json(coffre_lu.texte);
    ASSERT_TRUE(tokens.is_object()) << coffre_lu.texte;
    EXPECT_EQ(cles(tokens), std::vector<std::string>(std::begin(cles_attendues), std::end(cles_attendues)));
    EXPECT_TRUE(twitch.token_actif(tokens.value("access_token", "")));
    EXPECT_EQ(tokens.value("broadcaster_id", ""), aides::TwitchFactice::broadcaster_id);
    EXPECT_EQ(tokens.value("login", ""), aides::TwitchFactice::broadcaster_login);
    EXPECT_EQ(tokens.value("expires_in", 0), 14124);
    EXPECT_THAT(aides::lire_fichier(session->dossier_donnees() / "qiv-config.dat"),
                ::testing::Not(HasSubstr(tokens.value("access_token", "?"))));
    arreter(session);

    // 2. A restart on the same data: signed in again without a new sign-in, with one validation.
    session = demarrer();
    ouvrir_carte_twitch(*session);
    ASSERT_TRUE(attendre_statut(*session, "connexions-twitch", "ok")) << session->journal();
    const auto apres_redemarrage = twitch.requetes();
    RecordProperty("requetes_redemarrage", static_cast<int>(apres_redemarrage.size() - requetes_connexion));
    EXPECT_EQ(compter(apres_redemarrage, requetes_connexion, "/oauth2/validate"), 1u);
    EXPECT_EQ(compter(apres_redemarrage, requetes_connexion, "/oauth2/device"), 0u);
    EXPECT_EQ(compter(apres_redemarrage, requetes_connexion, "/oauth2/token"), 0u);
    arreter(session);

    // 3. Twitch out of reach at start: the tokens stay, the card says so, and the sign-in comes back
    //    with Twitch.
    twitch.interrompre();
    session = demarrer();
    ouvrir_carte_twitch(*session);
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('[data-carte=connexions-twitch] .erreur')"));
    EXPECT_EQ(statut_twitch(*session, "connexions-twitch"), "off");
    EXPECT_THAT(texte(*session, "[data-carte=connexions-twitch] .erreur"), HasSubstr("injoignable"));
    EXPECT_EQ(lire_coffre(*session).texte, coffre_lu.texte);
    captures(*session, "carte-twitch-injoignable");
    twitch.reprendre();
    ASSERT_TRUE(attendre_statut(*session, "connexions-twitch", "ok", 60s)) << session->journal();
    arreter(session);

    // 4. An access token that expired meanwhile: one refresh at start, and the rotated pair is kept.
    twitch.expirer_acces();
    const std::size_t avant_refresh = twitch.requetes().size();
    session = demarrer();
    ouvrir_carte_twitch(*session);
    ASSERT_TRUE(attendre_statut(*session, "connexions-twitch", "ok")) << session->journal();
    EXPECT_EQ(compter(twitch.requetes(), avant_refresh, "/oauth2/token", "refresh_token"), 1u);
    const Json rafraichis = lire_json(lire_coffre(*session).texte);
    EXPECT_NE(rafraichis.value("refresh_token", ""), tokens.value("refresh_token", ""));
    EXPECT_FALSE(twitch.refresh_actif(tokens.value("refresh_token", "")));
    EXPECT_TRUE(twitch.refresh_actif(rafraichis.value("refresh_token", "")));
    EXPECT_TRUE(twitch.token_actif(rafraichis.value("access_token", "")));
    EXPECT_EQ(cles(rafraichis), std::vector<std::string>(std::begin(cles_attendues), std::end(cles_attendues)));
    arreter(session);

    // 5. Twitch refuses the refresh: signed out, warned once, "connexions" opened once.
    twitch.oublier_jetons();
    session = demarrer();
    ASSERT_TRUE(attendre_script(*session, "return !!document.querySelector('.carte-flottante[data-carte=connexions] [data-bloc=twitch]')"))
        << session->journal();
    ASSERT_TRUE(attendre_statut(*session, "connexions", "off"));
    EXPECT_EQ(nombre_notifications(*session, expiree), 1);
    EXPECT_EQ(session->executer("return document.querySelectorAll('.carte-flottante[data-carte=connexions]').length"), 1);
    EXPECT_EQ(lire_coffre(*session).texte, "");
    captures(*session, "carte-connexions-deconnecte");

    // "Annuler" while waiting: the polling stops and the whole sign-out runs.
    const std::string code_annule = demander_code(*session, "connexions");
    ASSERT_FALSE(code_annule.empty());
    captures(*session, "carte-connexions-attente");
    cliquer_pointeur(*session, bouton("connexions", "annuler"));
    ASSERT_TRUE(attendre_script(*session, "return [...document.querySelectorAll('.notification .message')]"
                                          ".some(e => e.textContent === 'Déconnecté de Twitch')"));
    ASSERT_TRUE(attendre_statut(*session, "connexions", "off"));
    const std::size_t polls = compter(twitch.requetes(), 0, "/oauth2/token");
    twitch.approuver(code_annule);
    EXPECT_FALSE(attendre_statut(*session, "connexions", "ok", 4s));
    EXPECT_EQ(compter(twitch.requetes(), 0, "/oauth2/token"), polls);

    // A sign-in from "connexions" itself, with a token Twitch granted two scopes only.
    twitch.intercepter([](const aides::RequeteFactice& requete) -> std::optional<aides::ReponseFactice> {
        if (requete.chemin() != "/oauth2/validate") return std::nullopt;
        return aides::ReponseFactice{200, Json{{"client_id", aides::TwitchFactice::client_id},
                                               {"login", aides::TwitchFactice::broadcaster_login},
                                               {"scopes", {"chat:read", "chat:edit"}},
                                               {"user_id", aides::TwitchFactice::broadcaster_id},
                                               {"expires_in", 5000}}
                                              .dump()};
    });
    const std::string code_final = demander_code(*session, "connexions");
    twitch.approuver(code_final);
    ASSERT_TRUE(attendre_statut(*session, "connexions", "ok"));
    ASSERT_TRUE(attendre_script(*session, "return document.querySelectorAll('[data-carte=connexions] .permissions li').length === 11"));
    captures(*session, "carte-connexions-permissions");
    twitch.intercepter(nullptr);
    // "Se reconnecter" signs out; a new sign-in gets every scope.
    cliquer_pointeur(*session, bouton("connexions", "se-reconnecter"));
    ASSERT_TRUE(attendre_statut(*session, "connexions", "off"));
    twitch.approuver(demander_code(*session, "connexions"));
    ASSERT_TRUE(attendre_statut(*session, "connexions", "ok"));
    // The list goes with the re-render that follows the status, so it is awaited (a node read meanwhile
    // can already be gone by the time the driver hands it back).
    EXPECT_TRUE(attendre_script(*session, "return document.querySelector('[data-carte=connexions] .permissions') === null"));
    captures(*session, "carte-connexions-connecte");
    arreter(session);

    // The log and the page's console of the whole run hold no token, device code or vault password.
    const std::string journal = aides::lire_fichier(home / "state" / "com.kestrune.qiv.dashboard" / "qiv-dashboard.log");
    ASSERT_THAT(console, HasSubstr("[Twitch] verifierConnexionTwitch — début"));
    ASSERT_THAT(journal, HasSubstr("[App]"));
    std::vector<std::string> secrets = twitch.secrets_emis();
    secrets.push_back(mot_de_passe);
    ASSERT_GE(secrets.size(), 8u);
    for (const auto& secret : secrets) {
        EXPECT_THAT(journal, ::testing::Not(HasSubstr(secret))) << secret;
        EXPECT_THAT(console, ::testing::Not(HasSubstr(secret))) << secret;
    }
}

// No Client-Id in the environment: the card asks for it; typed there, it is saved, comes back after a
// restart on the same HOME, and the sign-in reaches Twitch with it.
TEST(TwitchE2E, SansClientIdLaCarteLeDemandePuisLaConnexionAtteintTwitch) {
    aides::TwitchFactice twitch;
    const aides::EnvironnementTwitch environnement(twitch);
    ::unsetenv("QIV_TWITCH_CLIENT_ID");  // no Client-Id but the one the streamer will type
    aides::DossierTemporaire home;
    aides::ecrire_fichier(home / "data" / "com.kestrune.qiv.dashboard" / "qiv-config.dat",
                          R"({"bienvenue-version":2,"onboarding-vu":true,"ui-langue":"fr"})");
    e2e::Session session({.home = home.chemin()});
    ouvrir_carte_twitch(session);
    const std::string carte = "[data-carte=connexions-twitch]";

    // The card says what is missing and where it comes from; connecting stays off meanwhile.
    ASSERT_TRUE(attendre_script(session, "return !!document.querySelector('" + carte + " [data-client-id=absent]')"))
        << session.journal();
    EXPECT_EQ(texte(session, carte + " [data-client-id=absent] strong"), "⚠ Client-Id Twitch manquant");
    EXPECT_THAT(texte(session, carte + " [data-client-id=absent] p"), HasSubstr("dev.twitch.tv/console"));
    EXPECT_EQ(session.executer("return document.querySelector(arguments[0]).disabled", Json::array({bouton("connexions-twitch", "connecter-twitch")})),
              Json(true));
    captures(session, "carte-twitch-sans-client-id");

    // Typed and saved: kept in the settings file, and the sign-in reaches Twitch with it.
    e2e::saisir(session, carte + " input[name=client-id-twitch]", std::string(aides::TwitchFactice::client_id));
    cliquer_pointeur(session, carte + " [data-action=enregistrer-client-id]");
    ASSERT_TRUE(attendre_script(session, "return !!document.querySelector('" + carte + " [data-client-id=reglages]')"));
    EXPECT_EQ(e2e::fichier_parametres(session).value("twitch-client-id", ""), aides::TwitchFactice::client_id);
    EXPECT_TRUE(twitch.requetes().empty());

    // The next day, on the same HOME: the card shows the saved Client-Id and the sign-in uses it.
    const auto debut = e2e::redemarrer_meme_home(session);
    if (session.executer("return document.querySelector('.carte-flottante[data-carte=connexions-twitch]') === null") == true) {
        ouvrir_carte_twitch(session);
    }
    ASSERT_TRUE(attendre_script(session, "return !!document.querySelector('" + carte + " [data-client-id=reglages]')"))
        << session.journal().substr(debut);
    const std::string code = demander_code(session, "connexions-twitch");
    ASSERT_THAT(code, ::testing::StartsWith("CODE")) << session.journal();
    const auto requetes = twitch.requetes();
    ASSERT_FALSE(requetes.empty());
    EXPECT_EQ(requetes.front().chemin(), "/oauth2/device");
    EXPECT_THAT(requetes.front().cible, HasSubstr("client_id=" + std::string(aides::TwitchFactice::client_id) + "&"));
    twitch.approuver(code);
    ASSERT_TRUE(attendre_statut(session, "connexions-twitch", "ok")) << session.journal();
}
