// CTest labels: tsan
// The overlay server's state without a network: addresses, stores and publications.

#include <gtest/gtest.h>

#include <thread>

#include "aides/capture_journal.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

struct Ecoute {
    std::vector<std::string> initiaux;
    std::unique_ptr<CanalDiffusion::Abonnement> abonnement;

    explicit Ecoute(ServeurDiffusion& serveur) {
        auto a = serveur.abonner_etat([] {});
        for (const auto& t : a.initiaux) initiaux.push_back(*t);
        abonnement = std::move(a.abonnement);
    }
    std::vector<std::string> publies() {
        std::vector<std::string> valeurs;
        while (auto prise = abonnement->prendre().valeur) valeurs.push_back(*prise);
        return valeurs;
    }
};

TEST(ServeurDiffusionEtat, EtatNeuf) {
    aides::CaptureJournal journal;
    auto serveur = ServeurDiffusion::nouveau("/pages", "/medias");
    EXPECT_EQ(serveur->port(), std::nullopt);
    EXPECT_EQ(serveur->url_medias(), std::nullopt);
    EXPECT_EQ(serveur->url_diffusion(), "/diffusion.html?role=diffusion&wsPort=0");
    EXPECT_EQ(*serveur->snapshot(), R"({"cadreWidget":null,"fond":null,"version":0,"widgets":[]})");
    EXPECT_EQ(*serveur->overlays(), "null");
    EXPECT_EQ(*serveur->chat(), "null");
    Ecoute ecoute(*serveur);
    EXPECT_EQ(ecoute.initiaux, std::vector<std::string>{*serveur->snapshot()});
    // A stop without a start cancels, forgets nothing it had, logs nothing.
    serveur->arreter();
    EXPECT_EQ(serveur->port(), std::nullopt);
    EXPECT_EQ(journal.texte(), "");
}

TEST(ServeurDiffusionEtat, PousseesStockeesEtPubliees) {
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, "/medias");
    serveur->pousser_overlays(Json{{"__overlays", nullptr}});  // before any client: stored
    Ecoute ecoute(*serveur);
    EXPECT_EQ(ecoute.initiaux.size(), 2u);
    EXPECT_EQ(ecoute.initiaux[1], R"({"__overlays":null})");

    serveur->pousser_snapshot(Json{{"version", 3}, {"fond", nullptr}});
    serveur->pousser_chat(Json{{"__chat", {{"z", 1}, {"a", {{"y", 2}, {"b", 3}}}}}});
    serveur->publier_etat(Json{{"__inputViewer", true}});
    serveur->pousser_snapshot(Json::array({3, 1}));
    EXPECT_EQ(ecoute.publies(),
              (std::vector<std::string>{R"({"fond":null,"version":3})", R"({"__chat":{"a":{"b":3,"y":2},"z":1}})",
                                        R"({"__inputViewer":true})", "[3,1]"}));
    EXPECT_EQ(*serveur->snapshot(), "[3,1]");
    EXPECT_EQ(*serveur->chat(), R"({"__chat":{"a":{"b":3,"y":2},"z":1}})");

    // Momentary values are not among what a new client receives.
    Ecoute nouvelle(*serveur);
    EXPECT_EQ(nouvelle.initiaux, (std::vector<std::string>{"[3,1]", R"({"__overlays":null})",
                                                            R"({"__chat":{"a":{"b":3,"y":2},"z":1}})"}));
}

TEST(ServeurDiffusionEtat, ChaineInvalideSerialiseeEnObjetVide) {
    EXPECT_EQ(serialiser_trie(Json("\xff\xfe")), "{}");
    EXPECT_EQ(serialiser_trie(Json{{"b", 1.5}, {"a", -2}, {"c", 18446744073709551615ull}}),
              R"({"a":-2,"b":1.5,"c":18446744073709551615})");
}

TEST(ServeurDiffusionEtat, LeStockSuitLOrdreDesPublicationsSousConcurrence) {
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, "/medias");
    Ecoute ecoute(*serveur);
    std::vector<std::thread> pousseurs;
    for (int f = 0; f < 4; ++f) {
        pousseurs.emplace_back([&, f] {
            for (int i = 0; i < 500; ++i) {
                serveur->pousser_snapshot(Json{{"f", f}, {"i", i}});
                // Readers copying the stored value at the same time never make a push skip its store.
                auto copie = serveur->snapshot();
                (void)serveur->abonner_etat([] {});
            }
        });
    }
    for (auto& p : pousseurs) p.join();
    // The last publication the ring holds is the stored value.
    std::string dernier;
    while (auto prise = ecoute.abonnement->prendre().valeur) dernier = *prise;
    EXPECT_EQ(*serveur->snapshot(), dernier);
}

}  // namespace
