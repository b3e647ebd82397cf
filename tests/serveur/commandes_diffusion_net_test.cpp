// CTest labels: tsan
// The push and address commands as the page calls them, before and after the server has a port.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/client_local.hpp"
#include "serveur/commandes.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

class CommandesDiffusion : public ::testing::Test {
protected:
    void SetUp() override {
        serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
        banc.etats.enregistrer(serveur);
        serveur_diffusion::enregistrer_commandes(banc.registre);
    }
    void TearDown() override { serveur->arreter(); }

    std::uint16_t demarrer() {
        auto port = aides::demarrer_sur_port_libre(banc.runtime, *serveur);
        EXPECT_TRUE(port.has_value());
        return port.value_or(0);
    }
    Json appeler(const std::string& nom, std::string_view arguments = "{}") {
        auto reponse = banc.appeler_json(nom, arguments);
        EXPECT_TRUE(reponse.has_value());
        EXPECT_TRUE(reponse->has_value()) << nom << " : " << reponse->error();
        return reponse->value_or(Json("échec"));
    }

    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    std::shared_ptr<ServeurDiffusion> serveur;
};

TEST_F(CommandesDiffusion, SansPort) {
    EXPECT_EQ(appeler("url_medias"), Json(nullptr));
    EXPECT_EQ(appeler("port_diffusion"), Json(nullptr));
    EXPECT_EQ(appeler("url_diffusion"), "/diffusion.html?role=diffusion&wsPort=0");
    // The page's urlMedias stays when there is no port to put there.
    EXPECT_EQ(appeler("pousser_snapshot_diffusion", R"({"snapshot":{"urlMedias":"x","fond":null}})"), Json(nullptr));
    EXPECT_EQ(*serveur->snapshot(), R"({"fond":null,"urlMedias":"x"})");
    EXPECT_EQ(appeler("pousser_overlays_diffusion", R"({"overlays":null})"), Json(nullptr));
    EXPECT_EQ(*serveur->overlays(), R"({"__overlays":null})");
    // A missing argument is the dispatcher's refusal; nothing is pushed.
    auto manque = banc.appeler_json("pousser_chat_diffusion", "{}");
    ASSERT_TRUE(manque.has_value());
    EXPECT_FALSE(manque->has_value());
    EXPECT_EQ(*serveur->chat(), "null");
}

TEST_F(CommandesDiffusion, PousseesJusquAuxClients) {
    const auto port = demarrer();
    const auto p = std::to_string(port);
    EXPECT_EQ(appeler("port_diffusion"), Json(port));
    EXPECT_EQ(appeler("url_medias"), "http://127.0.0.1:" + p + "/medias");
    EXPECT_EQ(appeler("url_diffusion"), "http://127.0.0.1:" + p + "/diffusion.html?role=diffusion&wsPort=" + p);

    auto client = aides::ClientWebSocket::connecter(port, "/etat");
    ASSERT_TRUE(client.has_value());
    auto& c = **client;
    ASSERT_TRUE(c.lire());

    struct Cas {
        std::string commande, arguments, recu;
    };
    const std::vector<Cas> cas = {
        {"pousser_snapshot_diffusion", R"({"snapshot":{"fond":null}})",
         R"({"fond":null,"urlMedias":"http://127.0.0.1:)" + p + R"(/medias"})"},
        {"pousser_snapshot_diffusion", R"({"snapshot":{"urlMedias":"x"}})",
         R"({"urlMedias":"http://127.0.0.1:)" + p + R"(/medias"})"},
        {"pousser_snapshot_diffusion", R"({"snapshot":[1,{"b":1,"a":2}]})", R"([1,{"a":2,"b":1}])"},
        {"pousser_snapshot_diffusion", R"({"snapshot":"texte"})", R"("texte")"},
        {"pousser_overlays_diffusion", R"({"overlays":{"clip":null,"bandeau":1}})", R"({"__overlays":{"bandeau":1,"clip":null}})"},
        {"pousser_chat_diffusion", R"({"chat":{"messages":[],"connecte":true}})", R"({"__chat":{"connecte":true,"messages":[]}})"},
        {"pousser_input_viewer_diffusion", R"({"etat":{"touches":["a"]}})", R"({"__inputViewer":{"touches":["a"]}})"},
        {"pousser_animation_vellimo", R"({"animation":{"etat":"vol"}})", R"({"__vellimo":{"etat":"vol"}})"},
    };
    for (const auto& k : cas) {
        EXPECT_EQ(appeler(k.commande, k.arguments), Json(nullptr)) << k.commande;
        EXPECT_EQ(c.lire(), k.recu) << k.commande;
    }
    // Stored kinds come first to a new client; momentary ones do not.
    auto nouveau = aides::ClientWebSocket::connecter(port, "/etat");
    ASSERT_TRUE(nouveau.has_value());
    EXPECT_EQ((*nouveau)->lire(), R"("texte")");
    EXPECT_EQ((*nouveau)->lire(), R"({"__overlays":{"bandeau":1,"clip":null}})");
    EXPECT_EQ((*nouveau)->lire(), R"({"__chat":{"connecte":true,"messages":[]}})");
    EXPECT_EQ((*nouveau)->lire(std::chrono::milliseconds(200)), std::nullopt);
}

}  // namespace
