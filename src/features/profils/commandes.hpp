#pragma once
// The page's hold on OBS's profiles: obs_lister_profils, obs_changer_profil, obs_creer_profil,
// obs_supprimer_profil. None of them logs; the name goes to OBS exactly as the page sent it.

#include <memory>
#include <string>

#include "features/profils/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace profils {

// ListeProfils: {"profils": [names in OBS's order], "profilActif": name or null}
asio::awaitable<Resultat<ListeProfils>> obs_lister_profils(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_changer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil);
asio::awaitable<Resultat<void>> obs_creer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil);
asio::awaitable<Resultat<void>> obs_supprimer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil);

void enregistrer_commandes(Registre& registre);

}  // namespace profils
