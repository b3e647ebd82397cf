// CTest labels: tsan
// Events gathered for the pages between two deliveries: order, windows, and nothing lost while several
// threads emit.
#include <gtest/gtest.h>

#include <thread>

#include "hote/lot_evenements.hpp"
#include "lib/json.hpp"

namespace {

Json evenements_du_script(const std::string& script) {
    const std::string debut = "window.__QIV__&&window.__QIV__.recevoirLot(";
    if (script.empty()) return Json::array();
    EXPECT_TRUE(script.starts_with(debut)) << script;
    EXPECT_TRUE(script.ends_with(");")) << script;
    return lire_json(script.substr(debut.size(), script.size() - debut.size() - 2));
}

}  // namespace

TEST(LotEvenements, UnLotParLivraisonDansLOrdreDEmission) {
    LotEvenements lot;
    EXPECT_TRUE(lot.ajouter({"chat:message", R"({"id":"m1"})", std::nullopt}));
    EXPECT_FALSE(lot.ajouter({"chat:presence", R"({"login":"a"})", std::nullopt}));
    EXPECT_FALSE(lot.ajouter({"chat:message", R"({"id":"m2"})", std::nullopt}));
    const auto pris = lot.prendre();
    EXPECT_EQ(evenements_du_script(script_livraison(pris, "main")),
              Json::parse(R"([["chat:message",{"id":"m1"}],["chat:presence",{"login":"a"}],["chat:message",{"id":"m2"}]])"));
    // Taken: the next event opens a new batch, which holds only itself.
    EXPECT_TRUE(lot.ajouter({"obs:connexion", R"({"etat":"connecte"})", std::nullopt}));
    EXPECT_EQ(lot.prendre().size(), 1u);
    EXPECT_TRUE(lot.prendre().empty());
}

TEST(LotEvenements, ChaqueFenetreNeRecoitQueCeQuiLuiEstDestineEtPermis) {
    LotEvenements lot;
    lot.ajouter({"widgets:update", "1", std::nullopt});
    lot.ajouter({"planning:sync", "\"\\u2028</script>\"", std::string("diffusion")});
    lot.ajouter({"input-viewer:clavier", "{}", std::nullopt});
    lot.ajouter({"essai:c", "null", std::string("main")});
    const auto pris = lot.prendre();
    EXPECT_EQ(evenements_du_script(script_livraison(pris, "main")),
              Json::parse(R"([["widgets:update",1],["input-viewer:clavier",{}],["essai:c",null]])"));
    // The broadcast window hears only what its page draws: no input events.
    EXPECT_EQ(evenements_du_script(script_livraison(pris, "diffusion")),
              Json::parse(R"([["widgets:update",1],["planning:sync","\u2028</script>"]])"));
    EXPECT_EQ(evenements_du_script(script_livraison(pris, "autre")),
              Json::parse(R"([["widgets:update",1],["input-viewer:clavier",{}]])"));
    EXPECT_EQ(script_livraison({}, "main"), "");
    EXPECT_EQ(script_livraison({{"essai:d", "2", std::string("diffusion")}}, "main"), "");
}

TEST(LotEvenements, PlusieursFilsRienNeSePerdNiNeSeMelangeParFil) {
    LotEvenements lot;
    constexpr int fils = 4, par_fil = 5000;
    std::atomic<int> ouvertures{0};
    std::vector<EvenementPage> recus;
    std::atomic<bool> fini{false};
    std::thread lecteur([&] {
        while (!fini.load()) {
            auto pris = lot.prendre();
            recus.insert(recus.end(), std::make_move_iterator(pris.begin()), std::make_move_iterator(pris.end()));
        }
    });
    {
        std::vector<std::jthread> emetteurs;
        for (int f = 0; f < fils; ++f) {
            emetteurs.emplace_back([&, f] {
                for (int i = 0; i < par_fil; ++i) {
                    if (lot.ajouter({"essai:" + std::to_string(f), std::to_string(i), std::nullopt})) ++ouvertures;
                }
            });
        }
    }
    fini = true;
    lecteur.join();
    for (auto& e : lot.prendre()) recus.push_back(std::move(e));
    ASSERT_EQ(recus.size(), static_cast<std::size_t>(fils * par_fil));
    std::vector<int> suivant(fils, 0);
    for (const auto& e : recus) {
        const int f = e.nom.back() - '0';
        EXPECT_EQ(e.charge, std::to_string(suivant[f]++));
    }
    EXPECT_GE(ouvertures.load(), 1);
}
