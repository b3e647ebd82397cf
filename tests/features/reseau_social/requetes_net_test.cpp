// The request frame over loopback with a shortened time-out: where the time-out strikes decides whether
// the call failed to go out or got an answer whose body counts as empty.
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "features/reseau_social/requetes.hpp"

using aides::ReponseFactice;
using aides::RequeteFactice;
using reseau_social::ReponseService;

namespace {

using namespace std::chrono_literals;

Resultat<ReponseService> envoyer(aides::BancCommandes& banc, const aides::ServeurHttpFactice& serveur,
                                 std::chrono::milliseconds delai = 300ms) {
    const auto client = reseau_social::client_avec_token("jeton", delai).value();
    reseau_social::RequeteService requete;
    return aides::attendre(banc.runtime, reseau_social::envoyer(client, reseau_social::operations::lister_amis,
                                                                serveur.base(), std::move(requete)));
}

}  // namespace

TEST(RequetesCommunaute, DelaiAvantOuPendantLaReponse) {
    aides::BancCommandes banc;
    ReponseFactice reponse;
    aides::ServeurHttpFactice serveur([&](const RequeteFactice&) { return reponse; });

    // No status before the time-out: the request got no answer.
    reponse = ReponseFactice{200, R"({"friends":[]})", {}, 5s};
    const auto sans_reponse = envoyer(banc, serveur);
    ASSERT_FALSE(sans_reponse.has_value());
    EXPECT_EQ(sans_reponse.error(), "Erreur liste amis : 127.0.0.1 n'a pas répondu à temps (délai dépassé)");

    // The status came, the body did not: an answer whose body is empty.
    reponse = ReponseFactice{.statut = 200, .corps = R"({"friends":[]})", .delai_corps = 5s};
    const auto corps_perdu = envoyer(banc, serveur);
    ASSERT_TRUE(corps_perdu.has_value()) << corps_perdu.error();
    EXPECT_EQ(corps_perdu->statut, 200);
    EXPECT_EQ(corps_perdu->texte, "");
    reponse = ReponseFactice{.statut = 404, .corps = R"({"error":"perdu"})", .delai_corps = 5s};
    const auto refus = envoyer(banc, serveur);
    ASSERT_TRUE(refus.has_value()) << refus.error();
    EXPECT_EQ(reseau_social::extraire_erreur_http(*refus), "HTTP 404 Not Found : ");

    reponse = ReponseFactice{200, R"({"friends":[]})"};
    const auto complete = envoyer(banc, serveur);
    ASSERT_TRUE(complete.has_value()) << complete.error();
    EXPECT_EQ(complete->texte, R"({"friends":[]})");
    EXPECT_EQ(serveur.requetes().back().entete("authorization"), "Bearer jeton");
}

// Answers no real service sends: past the cap, announced or streamed, the call fails with the reason
// instead of reading as an answer with an empty body; nested a million deep, it is refused before
// anything deep is built. The next call is answered.
TEST(RequetesCommunaute, ReponsesTropGrandesOuTropProfondesRefusees) {
    aides::BancCommandes banc;
    ReponseFactice reponse;
    std::mutex mutex;
    aides::ServeurHttpFactice serveur([&](const RequeteFactice&) {
        std::lock_guard verrou(mutex);
        return reponse;
    });
    const auto fixer = [&](ReponseFactice r) {
        std::lock_guard verrou(mutex);
        reponse = std::move(r);
    };
    const std::string grand = R"({"friends":[")" + std::string(reseau_social::taille_max_reponse_service, 'x') + R"("]})";
    for (const bool fragmente : {false, true}) {
        fixer(ReponseFactice{.statut = 200, .corps = grand, .fragmente = fragmente});
        const auto refuse = envoyer(banc, serveur, reseau_social::delai_client_token);
        ASSERT_FALSE(refuse.has_value()) << fragmente;
        EXPECT_EQ(refuse.error(), "Erreur liste amis : la réponse de 127.0.0.1 dépasse 2 Mio, la taille permise : refusée");
    }
    fixer(ReponseFactice{200, R"({"friends":)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}"});
    const auto profond = aides::attendre(
        banc.runtime, reseau_social::appeler_json(reseau_social::operations::lister_amis, serveur.base(), "jeton", {}));
    ASSERT_FALSE(profond.has_value());
    EXPECT_THAT(profond.error(), ::testing::StartsWith("Réponse amis invalide : recursion limit exceeded"));

    fixer(ReponseFactice{200, R"({"friends":[]})"});
    const auto suivante = envoyer(banc, serveur, reseau_social::delai_client_token);
    ASSERT_TRUE(suivante.has_value()) << suivante.error();
    EXPECT_EQ(suivante->texte, R"({"friends":[]})");
}
