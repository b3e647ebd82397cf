// CTest labels: tsan
// The request frame over loopback with a shortened time-out: where the time-out strikes decides whether
// the call failed to go out or got an answer whose body counts as empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "aides/banc_commandes.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "features/reseau_social/requetes.hpp"

using aides::ReponseFactice;
using aides::RequeteFactice;
using reseau_social::ReponseService;

namespace {

using namespace std::chrono_literals;

// The answer the server gives, changed by the test while the server's thread may still be reading it for a
// request whose client already gave up.
class ReponseReglee {
public:
    ReponseReglee& operator=(ReponseFactice reponse) {
        std::lock_guard v(verrou_);
        reponse_ = std::move(reponse);
        return *this;
    }
    ReponseFactice lire() const {
        std::lock_guard v(verrou_);
        return reponse_;
    }

private:
    mutable std::mutex verrou_;
    ReponseFactice reponse_;
};

Resultat<ReponseService> envoyer(aides::BancCommandes& banc, const aides::ServeurHttpFactice& serveur) {
    const auto client = reseau_social::client_avec_token("jeton", 300ms).value();
    reseau_social::RequeteService requete;
    return aides::attendre(banc.runtime, reseau_social::envoyer(client, reseau_social::operations::lister_amis,
                                                                serveur.base(), std::move(requete)));
}

}  // namespace

TEST(RequetesCommunaute, DelaiAvantOuPendantLaReponse) {
    aides::BancCommandes banc;
    ReponseReglee reponse;
    aides::ServeurHttpFactice serveur([&](const RequeteFactice&) { return reponse.lire(); });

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
