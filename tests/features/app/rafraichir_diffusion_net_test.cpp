// CTest labels: tsan
// The broadcast refresh against the loopback OBS: the exact request that reloads the browser source,
// its success line, and the warnings when OBS refuses it or is not there (the answer stays null): the
// guess "OBS non connecté ?" only when OBS is not connected, OBS's own reason otherwise.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/connexion_obs.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/app/commandes.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

using namespace std::chrono_literals;

namespace {

// The request data of every "SetInputSettings" the fake received, as written on the wire (key order kept).
std::vector<std::string> donnees_set_input_settings(const aides::ServeurObsFactice& obs) {
    std::vector<std::string> donnees;
    for (const auto& texte : obs.textes_recus()) {
        const Json trame = Json::parse(texte, nullptr, false);
        if (trame.is_discarded() || trame.value("op", 0) != 6) continue;
        const auto& d = trame["d"];
        if (d.value("requestType", "") == "SetInputSettings") donnees.push_back(d["requestData"].dump());
    }
    return donnees;
}

}  // namespace

TEST(RafraichirDiffusion, RechargeLaSourceQivAvecLAdresseDuServeurOuLeDitEnAvertissement) {
    enum class Obs { accepte, refuse, absent };
    for (const auto cas : {Obs::accepte, Obs::refuse, Obs::absent}) {
        SCOPED_TRACE(static_cast<int>(cas));
        aides::ScenarioObs scenario;
        scenario.gestionnaire = [cas](const std::string& type, const Json&) {
            if (type != "SetInputSettings") return aides::refus_obs(204, std::nullopt);
            return cas == Obs::refuse ? aides::refus_obs(600, "No source was found by the name of `QIV`.") : aides::ActionFactice{};
        };
        aides::ServeurObsFactice obs(std::move(scenario));
        aides::DossierTemporaire medias;
        aides::BancCommandes banc;
        obs::Reglages reglages;
        reglages.delai_reponse = 5s;
        auto client = ObsClient::nouveau(reglages);
        aides::brancher_obs(banc, client);
        auto serveur = ServeurDiffusion::nouveau(std::nullopt, medias.chemin());
        banc.etats.enregistrer(serveur);
        commandes_app::enregistrer_commandes(banc.registre);
        const auto port = aides::demarrer_sur_port_libre(banc.runtime, *serveur);
        ASSERT_TRUE(port) << port.error();
        if (cas != Obs::absent) ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));

        aides::CaptureJournal journal;
        EXPECT_EQ(banc.appeler("diffusion_rafraichir"), Resultat<Json>(Json(nullptr)));
        const std::string p = std::to_string(*port);
        const std::string attendu = R"({"inputName":"QIV","inputSettings":{"reroute_audio":true,"shutdown":false,"url":"http://127.0.0.1:)" +
                                    p + "/diffusion.html?role=diffusion&wsPort=" + p + R"("},"overlay":true})";
        EXPECT_EQ(donnees_set_input_settings(obs), cas == Obs::absent ? std::vector<std::string>{} : std::vector{attendu});
        const bool succes = journal.contient("INFO  qiv_deck_2026_lib::features::app] [Diffusion] Browser source OBS rafraîchi (SetInputSettings)");
        EXPECT_EQ(succes, cas == Obs::accepte) << journal.texte();
        const std::string avertissement = "WARN  qiv_deck_2026_lib::features::app] [Diffusion] Refresh browser source échoué";
        EXPECT_EQ(journal.contient(avertissement), cas != Obs::accepte) << journal.texte();
        if (cas == Obs::absent) EXPECT_TRUE(journal.contient(avertissement + " (OBS non connecté ?) : Non connecté à OBS")) << journal.texte();
        if (cas == Obs::refuse)
            EXPECT_TRUE(journal.contient(avertissement + " : Requête SetInputSettings échouée : No source was found by the name of `QIV`."))
                << journal.texte();
        // The guess is made only when OBS is not connected.
        EXPECT_EQ(journal.contient("OBS non connecté ?"), cas == Obs::absent) << journal.texte();

        if (cas != Obs::absent) aides::attendre(banc.runtime, deconnecter(*client));
        serveur->arreter();
    }
}
