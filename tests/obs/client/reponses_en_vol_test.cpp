// The reply slots of the requests in flight and the one timer that serves their deadlines: each slot
// ends once, with its reply, its abandonment or its deadline, whatever the order of their deadlines.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "obs/client/canaux.hpp"

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

namespace {

struct Issue {
    std::string nom;
    obs::IssueAttente issue;
    Horloge::duration apres;       // from the start of the test
    std::optional<int> valeur;     // read after the wait
};

struct Attente {
    std::string nom;
    std::chrono::milliseconds delai;
};

asio::awaitable<void> attendre(std::shared_ptr<obs::EtatReponse<int>> etat, std::string nom,
                               std::chrono::milliseconds delai, Horloge::time_point debut, std::vector<Issue>& issues) {
    const auto issue = co_await obs::attendre_reponse(etat, delai);
    issues.push_back({nom, issue, Horloge::now() - debut, obs::prendre_reponse(*etat)});
}

const Issue* trouver(const std::vector<Issue>& issues, std::string_view nom) {
    for (const auto& i : issues) {
        if (i.nom == nom) return &i;
    }
    return nullptr;
}

}  // namespace

TEST(ReponsesEnVol, ChaqueAttenteFinitUneFoisALHeure) {
    // Deadlines given out of order too: a shorter delay set after a longer one is still kept on time.
    const std::vector<Attente> attentes{
        {"lente", 900ms}, {"repondue", 200ms}, {"abandonnee", 200ms}, {"courte", 60ms}, {"moyenne", 150ms}};
    asio::io_context contexte;
    auto echeancier = std::make_shared<obs::Echeancier>();
    std::vector<Issue> issues;
    std::vector<std::optional<obs::EmetteurReponse<int>>> emetteurs;
    const auto debut = Horloge::now();
    for (const auto& a : attentes) {
        auto [emetteur, etat] = obs::creer_reponse<int>(echeancier);
        emetteurs.emplace_back(std::move(emetteur));
        asio::co_spawn(contexte, attendre(etat, a.nom, a.delai, debut, issues), asio::detached);
    }
    // Before any deadline: one reply, one abandonment.
    asio::steady_timer avant(contexte, 30ms);
    avant.async_wait([&](boost::system::error_code) {
        emetteurs[1]->completer(7);
        emetteurs[2].reset();
    });
    contexte.run();  // returns once nothing waits any more: no timer outlives the last deadline

    ASSERT_EQ(issues.size(), attentes.size());
    const auto* repondue = trouver(issues, "repondue");
    EXPECT_EQ(repondue->issue, obs::IssueAttente::valeur);
    EXPECT_EQ(repondue->valeur, 7);
    EXPECT_LT(repondue->apres, 200ms);
    const auto* abandonnee = trouver(issues, "abandonnee");
    EXPECT_EQ(abandonnee->issue, obs::IssueAttente::abandon);
    EXPECT_LT(abandonnee->apres, 200ms);
    for (const auto& a : attentes) {
        if (a.nom == "repondue" || a.nom == "abandonnee") continue;
        SCOPED_TRACE(a.nom);
        const auto* i = trouver(issues, a.nom);
        EXPECT_EQ(i->issue, obs::IssueAttente::delai);
        EXPECT_FALSE(i->valeur);
        EXPECT_GE(i->apres, a.delai);
        EXPECT_LT(i->apres, a.delai + 400ms);  // not held back until a later deadline
    }
    // Deadlines end in their order.
    EXPECT_EQ(issues.at(2).nom, "courte");
    EXPECT_EQ(issues.at(3).nom, "moyenne");
    EXPECT_EQ(issues.at(4).nom, "lente");
}

TEST(ReponsesEnVol, ReponseVenueAvecLEcheanceEstPrise) {
    asio::io_context contexte;
    auto echeancier = std::make_shared<obs::Echeancier>();
    auto [emetteur, etat] = obs::creer_reponse<int>(echeancier);
    std::optional<obs::IssueAttente> issue;
    asio::co_spawn(
        contexte,
        [](std::shared_ptr<obs::EtatReponse<int>> etat, std::optional<obs::IssueAttente>& issue) -> asio::awaitable<void> {
            issue = co_await obs::attendre_reponse(etat, 20ms);
        }(etat, issue),
        asio::detached);
    contexte.run();
    ASSERT_EQ(issue, obs::IssueAttente::delai);
    // The reply comes between the wake and the reading of the slot: it is the answer.
    emetteur.completer(42);
    EXPECT_EQ(obs::prendre_reponse(*etat), 42);
}

TEST(ReponsesEnVol, SlotDejaFiniAvantLAttente) {
    asio::io_context contexte;
    auto echeancier = std::make_shared<obs::Echeancier>();
    std::vector<Issue> issues;
    auto [avec_valeur, etat_valeur] = obs::creer_reponse<int>(echeancier);
    avec_valeur.completer(3);
    auto etat_abandon = obs::creer_reponse<int>(echeancier).second;  // its sender is dropped at once
    const auto debut = Horloge::now();
    asio::co_spawn(contexte, attendre(etat_valeur, "valeur", 10s, debut, issues), asio::detached);
    asio::co_spawn(contexte, attendre(etat_abandon, "abandon", 10s, debut, issues), asio::detached);
    contexte.run();  // both end at once: no deadline of 10 s is waited for
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(trouver(issues, "valeur")->issue, obs::IssueAttente::valeur);
    EXPECT_EQ(trouver(issues, "valeur")->valeur, 3);
    EXPECT_EQ(trouver(issues, "abandon")->issue, obs::IssueAttente::abandon);
    EXPECT_LT(Horloge::now() - debut, 5s);
}
