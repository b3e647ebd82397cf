#include "features/profils/commandes.hpp"

#include "features/profils/contrat.hpp"
#include "features/profils/reponses.hpp"
#include "obs/production.hpp"

namespace profils {

namespace {

Json donnees_profil(std::string nom_profil) {
    Json donnees = Json::object();
    donnees["profileName"] = std::move(nom_profil);
    return donnees;
}

}  // namespace

asio::awaitable<Resultat<ListeProfils>> obs_lister_profils(std::shared_ptr<ObsClient> client) {
    auto reponse = co_await production::interroger(*client, "GetProfileList", decoder_profile_list);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return liste_profils(std::move(*reponse));
}

asio::awaitable<Resultat<void>> obs_changer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil) {
    Json donnees = donnees_profil(std::move(nom_profil));
    co_return co_await production::agir(*client, "SetCurrentProfile", std::move(donnees));
}

asio::awaitable<Resultat<void>> obs_creer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil) {
    Json donnees = donnees_profil(std::move(nom_profil));
    co_return co_await production::agir(*client, "CreateProfile", std::move(donnees));
}

asio::awaitable<Resultat<void>> obs_supprimer_profil(std::shared_ptr<ObsClient> client, std::string nom_profil) {
    Json donnees = donnees_profil(std::move(nom_profil));
    co_return co_await production::agir(*client, "RemoveProfile", std::move(donnees));
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "obs_lister_profils">(&obs_lister_profils);
    registre.tache<Commandes, "obs_changer_profil">(&obs_changer_profil);
    registre.tache<Commandes, "obs_creer_profil">(&obs_creer_profil);
    registre.tache<Commandes, "obs_supprimer_profil">(&obs_supprimer_profil);
}

}  // namespace profils
