#include "obs/production.hpp"

#include <fmt/format.h>

#include "lib/journal.hpp"

namespace production {

std::string texte_invalide(std::string_view type_requete, std::string_view description) {
    return fmt::format("{} invalide : {}", type_requete, description);
}

asio::awaitable<Resultat<void>> agir(ObsClient& client, std::string_view type_requete, Json donnees) {
    auto reponse = co_await envoyer_requete(client, type_requete, std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> agir_journalise(ObsClient& client, std::string_view cible,
                                                std::string_view type_requete) {
    journal::info(cible, "[OBS] {} demandé", type_requete);
    auto envoi = envoyer_requete(client, type_requete, Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) {
        journal::erreur(cible, "[OBS] {} échoué : {}", type_requete, reponse.error());
        co_return echec(std::move(reponse.error()));
    }
    journal::info(cible, "[OBS] {} OK", type_requete);
    co_return Resultat<void>{};
}

}  // namespace production
