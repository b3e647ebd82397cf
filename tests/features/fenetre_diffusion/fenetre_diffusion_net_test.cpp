// The broadcast window commands against the in-memory host, with and without a server port.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "features/fenetre_diffusion/commandes.hpp"
#include "serveur/serveur_diffusion.hpp"

using ::testing::HasSubstr;

namespace {

// A host that refuses every window operation, with the reason it gives.
class HoteRefusant final : public AppHandle {
public:
    explicit HoteRefusant(bool fenetre_existe) : existe_(fenetre_existe) {}
    void emettre(std::string_view, const Json&) override {}
    Resultat<std::filesystem::path> dossier(DossierApp) const override { return echec("aucun"); }
    asio::awaitable<bool> fenetre_existe(std::string) override { co_return existe_; }
    asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre) override { co_return echec("label pris"); }
    asio::awaitable<Resultat<void>> focaliser_fenetre(std::string) override { co_return echec("fenêtre cachée"); }
    asio::awaitable<Resultat<void>> fermer_fenetre(std::string) override { co_return echec("boucle arrêtée"); }
    asio::awaitable<Resultat<void>> recharger_fenetre(std::string) override { co_return echec("non"); }
    asio::awaitable<Resultat<void>> dimensionner_fenetre(std::string, int, int) override { co_return echec("non"); }
    std::shared_ptr<Magasins> magasins() const override { return nullptr; }
    std::shared_ptr<Coffres> coffres() const override { return nullptr; }
    void quitter(int) override {}
    asio::awaitable<Resultat<void>> redemarrer() override { co_return echec("non"); }

private:
    bool existe_;
};

class FenetreDiffusion : public ::testing::Test {
protected:
    void SetUp() override {
        serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
        banc.etats.enregistrer(serveur);
        fenetre_diffusion::enregistrer_commandes(banc.registre);
    }
    void TearDown() override { serveur->arreter(); }

    std::uint16_t demarrer() {
        auto port = aides::demarrer_sur_port_libre(banc.runtime, *serveur);
        EXPECT_TRUE(port.has_value());
        return port.value_or(0);
    }

    Resultat<Json> appeler(const std::string& nom, std::shared_ptr<AppHandle> app = nullptr) {
        if (!app) return banc.appeler(nom).value_or(echec("non traité"));
        auto promesse = std::make_shared<std::promise<Resultat<Json>>>();
        auto futur = promesse->get_future();
        // This call's handle in place of the bench's, until it has answered.
        banc.etats.enregistrer(std::move(app));
        gestionnaire_invoke(banc.registre, {&banc.etats, banc.runtime.executeur()},
                            Appel{nom, Json::object(), [promesse](Resultat<Json> r) { promesse->set_value(std::move(r)); }});
        const bool repondu = futur.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        banc.etats.enregistrer(std::static_pointer_cast<AppHandle>(banc.app));
        if (!repondu) return echec("pas de réponse");
        return futur.get();
    }

    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    std::shared_ptr<ServeurDiffusion> serveur;
};

TEST_F(FenetreDiffusion, OuvrirAvantQueLeServeurAitUnPort) {
    auto reponse = appeler("ouvrir_fenetre_diffusion");
    ASSERT_FALSE(reponse.has_value());
    EXPECT_EQ(reponse.error(), "URL diffusion invalide : relative URL without a base");
    EXPECT_EQ(appeler("fenetre_diffusion_ouverte"), Json(false));
    EXPECT_TRUE(banc.app->operations_fenetres().empty());
}

TEST_F(FenetreDiffusion, OuvrirPuisFocaliserPuisFermer) {
    const auto p = std::to_string(demarrer());
    aides::CaptureJournal journal;
    EXPECT_EQ(appeler("ouvrir_fenetre_diffusion"), Json(nullptr));
    const auto url = "http://127.0.0.1:" + p + "/diffusion.html?role=diffusion&wsPort=" + p;
    const auto fenetres = banc.app->fenetres();
    ASSERT_TRUE(fenetres.contains("diffusion"));
    const auto& options = fenetres.at("diffusion");
    EXPECT_EQ(options.titre, "QIV Diffusion");
    EXPECT_EQ(options.url, url);
    EXPECT_EQ(options.largeur, 1280);
    EXPECT_EQ(options.hauteur, 720);
    EXPECT_FALSE(options.arriere_plan);  // asked for by the streamer: shown and focused
    EXPECT_TRUE(journal.contient("[Diffusion] Fenêtre d'aperçu ouverte (url: '" + url + "')"));
    EXPECT_EQ(appeler("fenetre_diffusion_ouverte"), Json(true));

    // Open again: only brought forward.
    EXPECT_EQ(appeler("ouvrir_fenetre_diffusion"), Json(nullptr));
    EXPECT_EQ(banc.app->operations_fenetres(), (std::vector<std::string>{"ouvrir diffusion", "focaliser diffusion"}));

    EXPECT_EQ(appeler("fermer_fenetre_diffusion"), Json(nullptr));
    EXPECT_EQ(appeler("fenetre_diffusion_ouverte"), Json(false));
    // Closing without a window is no error.
    EXPECT_EQ(appeler("fermer_fenetre_diffusion"), Json(nullptr));
}

TEST_F(FenetreDiffusion, RefusDeLHote) {
    demarrer();
    struct Cas {
        std::string commande;
        bool existe;
        std::string erreur;
    };
    const std::vector<Cas> cas = {
        {"ouvrir_fenetre_diffusion", true, "Impossible de focuser la fenêtre diffusion : fenêtre cachée"},
        {"ouvrir_fenetre_diffusion", false, "Impossible de créer la fenêtre diffusion : label pris"},
        {"fermer_fenetre_diffusion", true, "Impossible de fermer la fenêtre diffusion : boucle arrêtée"},
    };
    for (const auto& c : cas) {
        auto reponse = appeler(c.commande, std::make_shared<HoteRefusant>(c.existe));
        ASSERT_FALSE(reponse.has_value()) << c.commande;
        EXPECT_EQ(reponse.error(), c.erreur);
    }
    EXPECT_EQ(appeler("fermer_fenetre_diffusion", std::make_shared<HoteRefusant>(false)), Json(nullptr));
}

}  // namespace
