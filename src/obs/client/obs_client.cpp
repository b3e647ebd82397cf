#include "obs/client/obs_client.hpp"

asio::awaitable<void> deconnecter(ObsClient& client) {
    auto connecte = co_await client.connecte.verrouiller();
    *connecte = false;
}

asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view,
                                                                 std::optional<Json>) {
    auto connecte = co_await client.connecte.verrouiller();
    if (!*connecte) co_return echec("Non connecté à OBS");
    co_return echec("Connexion OBS fermée");
}
