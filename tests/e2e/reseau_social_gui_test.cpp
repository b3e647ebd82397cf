// The social network card of the real program when the settings name no community service: it says so
// and where the requests go, a sign-in there fails with the cause in plain words (logged once), then the
// streamer sets the community fake's address in the card; after a restart on the same HOME the card still
// names it, and an account is made and signed in there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/communaute_factice.hpp"

using namespace std::chrono_literals;
using namespace e2e;
using ::testing::HasSubstr;

namespace {

constexpr const char* carte = ".carte-flottante[data-carte=reseau-social]";

std::string dans_carte(std::string_view selecteur) { return fmt::format("{} {}", carte, selecteur); }

bool notification(Session& session, std::string_view texte) {
    return attendre_script(session,
                           fmt::format("return [...document.querySelectorAll('.notification .message')].some(e => e.textContent === {})",
                                       Json(std::string(texte)).dump()),
                           30s);
}


}  // namespace

TEST(ReseauSocialE2E, AdresseDuServiceAbsentePuisDefinieDansLaCarte) {
    aides::CommunauteFactice service;
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"ui-langue", "fr"}});
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    cliquer(session, "[data-groupe=communaute]");
    cliquer_pointeur(session, ".entree[data-carte=reseau-social]");

    // No address in the settings: the card says so, and where the requests go meanwhile.
    ASSERT_TRUE(attendre_script(session, fmt::format("return !!document.querySelector('{}')", dans_carte("[data-adresse-service=absente]"))));
    const std::string avertissement =
        session.executer(fmt::format("return document.querySelector('{}').textContent", dans_carte("[data-adresse-service=absente]"))).get<std::string>();
    EXPECT_THAT(avertissement, HasSubstr("Adresse du service communautaire non définie"));
    EXPECT_THAT(avertissement, HasSubstr("http://localhost/qiv/api.php"));
    session.capture_ecran("reseau-social-sans-adresse");

    // A sign-in there: the Part's text with the cause in one sentence, and one log line for two tries.
    const std::string refus = "Erreur connexion : connexion refusée par localhost:80 : aucun service n'écoute à cette adresse";
    saisir(session, dans_carte("input[name=username]"), "ana");
    saisir(session, dans_carte("input[name=password]"), "secret-123");
    cliquer_pointeur(session, dans_carte("button[type=submit]"));
    ASSERT_TRUE(notification(session, "Connexion échouée : " + refus)) << session.journal();
    const auto encore = session.invoquer("qiv_connecter", {{"apiBase", "http://localhost/qiv/api.php"}, {"username", "ana"}, {"password", "secret-123"}});
    EXPECT_EQ(encore, Resultat<Json>(echec(refus)));
    EXPECT_EQ(aides::occurrences(session.journal(), "[ReseauSocial] " + refus), 1u) << session.journal();

    // The address of the community fake, set in the card and kept in the settings file.
    saisir(session, dans_carte("input[name=api-base]"), service.base());
    saisir(session, dans_carte("input[name=ws-base]"), service.base_websocket());
    cliquer_pointeur(session, dans_carte("[data-action=enregistrer-adresse]"));
    ASSERT_TRUE(attendre_script(session, fmt::format("return !!document.querySelector('{}')", dans_carte("[data-adresse-service=definie]"))));
    const Json parametres = fichier_parametres(session);
    EXPECT_EQ(parametres.value("reseau-social-api-base", ""), service.base());
    EXPECT_EQ(parametres.value("reseau-social-ws-base", ""), service.base_websocket());

    // The next day, on the same HOME: the address is the one in use, without typing it again.
    const auto debut = redemarrer_meme_home(session);
    if (session.executer(fmt::format("return document.querySelector('{}') === null", carte)) == true) {
        cliquer(session, "[data-groupe=communaute]");
        cliquer_pointeur(session, ".entree[data-carte=reseau-social]");
    }
    ASSERT_TRUE(attendre_script(session, fmt::format("return !!document.querySelector('{}')", dans_carte("[data-adresse-service=definie]"))))
        << session.journal().substr(debut);
    EXPECT_THAT(session.executer(fmt::format("return document.querySelector('{}').textContent", dans_carte("[data-adresse-service=definie]")))
                    .get<std::string>(),
                HasSubstr(service.base()));

    // An account made from the card reaches the fake, and its socket opens.
    cliquer_pointeur(session, dans_carte("form.connexion button.lien"));
    saisir(session, dans_carte("input[name=username]"), "ana");
    saisir(session, dans_carte("input[name=password]"), "secret-123");
    cliquer_pointeur(session, dans_carte("button[type=submit]"));
    ASSERT_TRUE(attendre_script(session, fmt::format("return (document.querySelector('{}')?.textContent ?? '').includes('En ligne')", carte)))
        << session.journal();
    bool inscrit = false;
    for (const auto& r : service.requetes()) inscrit = inscrit || r.chemin().ends_with("/register");
    EXPECT_TRUE(inscrit);
    session.capture_ecran("reseau-social-adresse-definie");
}
