// The broadcast refresh's warning when OBS refuses it: the guess "OBS non connecté ?" only when OBS is not
// connected, and OBS's own reason when a connected OBS has no browser source "QIV".
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/connexion_obs.hpp"
#include "fakes/obs_modele.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/app/commandes.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

using namespace std::chrono_literals;

TEST(RafraichirDiffusion, AvertissementSelonLaCause) {
    aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    obs::Reglages reglages;
    reglages.pause_identifie = 10ms;
    auto client = ObsClient::nouveau(reglages);
    aides::brancher_obs(banc, client);
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    banc.etats.enregistrer(serveur);
    commandes_app::enregistrer_commandes(banc.registre);
    ASSERT_TRUE(aides::demarrer_sur_port_libre(banc.runtime, *serveur));

    EXPECT_EQ(banc.appeler("diffusion_rafraichir"), Resultat<Json>(Json(nullptr)));
    EXPECT_TRUE(journal.contient("[Diffusion] Refresh browser source échoué (OBS non connecté ?) : Non connecté à OBS"));

    // Connected to an OBS whose program scene holds no browser source.
    aides::ObsModele modele;
    aides::ScenarioObs scenario;
    scenario.gestionnaire = [&](const std::string& type, const Json& d) { return modele.repondre(type, d); };
    aides::ServeurObsFactice obs(std::move(scenario));
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    EXPECT_EQ(banc.appeler("diffusion_rafraichir"), Resultat<Json>(Json(nullptr)));
    EXPECT_TRUE(journal.contient("[Diffusion] Refresh browser source échoué : Requête SetInputSettings échouée : "
                                 "No source was found by the name of `inputName`."))
        << journal.texte();
    EXPECT_EQ(aides::occurrences(journal.texte(), "OBS non connecté ?"), 1u) << journal.texte();

    aides::attendre(banc.runtime, deconnecter(*client));
    serveur->arreter();
}
