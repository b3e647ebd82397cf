#include "aides/connexion_obs.hpp"

#include "fakes/serveur_obs_factice.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "obs/client/obs_client.hpp"

namespace aides {

void brancher_obs(BancCommandes& banc, std::shared_ptr<ObsClient> client) {
    banc.etats.enregistrer(std::move(client));
    obs_connexion::enregistrer_commandes(banc.registre);
}

::testing::AssertionResult connecter_obs(BancCommandes& banc, const std::string& url, const std::string& mot_de_passe) {
    const auto r = banc.appeler("obs_connecter", Json{{"url", url}, {"motDePasse", mot_de_passe}});
    if (!r) return ::testing::AssertionFailure() << "obs_connecter n'est pas enregistrée";
    if (!*r) return ::testing::AssertionFailure() << "obs_connecter : " << r->error();
    const bool connecte = ServeurObsFactice::attendre([&] {
        const auto etats = banc.app->charges("obs:connexion");
        return !etats.empty() && etats.back()["etat"] == "connecte";
    });
    if (!connecte) return ::testing::AssertionFailure() << "OBS n'est pas passé à « connecte » sur " << url;
    return ::testing::AssertionSuccess();
}

}  // namespace aides
