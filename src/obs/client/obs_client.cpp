#include "obs/client/obs_client.hpp"

#include <atomic>

#include <boost/asio/dispatch.hpp>
#include <fmt/format.h>

#include "obs/client/textes.hpp"

namespace {

// Request ids never repeat within the process: never reset, not even by a new connection.
std::atomic<std::uint64_t> compteur_requetes{1};

}  // namespace

namespace obs {

void TacheSuperviseur::abandonner() const {
    // A cancellation signal is only emitted from the task's own strand.
    asio::dispatch(executeur, [signal = signal] { signal->emit(asio::cancellation_type::terminal); });
}

}  // namespace obs

std::shared_ptr<ObsClient> ObsClient::nouveau(obs::Reglages reglages) {
    auto client = std::make_shared<ObsClient>();
    client->arret = std::make_shared<Cellule<std::optional<obs::EmetteurArret>>>();
    client->connecte = std::make_shared<Cellule<bool>>(false);
    client->emetteur = std::make_shared<Cellule<std::optional<obs::EmetteurTextes>>>();
    client->reponses_en_attente = std::make_shared<Cellule<obs::ReponsesEnAttente>>();
    client->config = std::make_shared<Cellule<std::optional<ConfigConnexion>>>();
    client->tache = std::make_shared<Cellule<std::optional<obs::TacheSuperviseur>>>();
    client->reglages = reglages;
    client->echeances = std::make_shared<obs::Echeancier>();
    return client;
}

asio::awaitable<void> deconnecter(ObsClient& client) {
    using obs::prendre;
    {
        std::optional<obs::EmetteurArret> arret;
        {
            auto cellule = co_await prendre(*client.arret);
            arret = std::move(*cellule);
            cellule->reset();
        }
        if (arret && arret->recepteurs() > 0) arret->envoyer(true);
    }
    {
        std::optional<obs::TacheSuperviseur> tache;
        {
            auto cellule = co_await prendre(*client.tache);
            tache = std::move(*cellule);
            cellule->reset();
        }
        if (tache) tache->abandonner();
    }
    {
        auto cellule = co_await prendre(*client.emetteur);
        cellule->reset();
    }
    {
        auto cellule = co_await prendre(*client.connecte);
        *cellule = false;
    }
    {
        auto cellule = co_await prendre(*client.reponses_en_attente);
        cellule->clear();  // each waiting request ends with "Requête annulée (connexion fermée)"
    }
}

asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view type_requete,
                                                                 std::optional<Json> donnees) {
    using obs::prendre;
    namespace textes = obs::textes;
    {
        auto connecte = co_await prendre(*client.connecte);
        if (!*connecte) co_return echec(std::string(textes::non_connecte));
    }
    const std::uint64_t numero = compteur_requetes.fetch_add(1, std::memory_order_relaxed);
    std::string id = fmt::format("qiv-{}", numero);
    static const Json sans_donnees = nullptr;
    auto texte = obs::texte_requete(type_requete, id, donnees ? *donnees : sans_donnees);
    if (!texte) co_return echec(std::move(texte.error()));

    auto [emplacement, reponse] = obs::creer_reponse<DonneesReponseRequete>(client.echeances);
    {
        auto reponses = co_await prendre(*client.reponses_en_attente);
        reponses->emplace(id, std::move(emplacement));
    }
    {
        auto emetteur = co_await prendre(*client.emetteur);
        if (!*emetteur) {
            {
                auto reponses = co_await prendre(*client.reponses_en_attente);
                reponses->erase(id);
            }
            co_return echec(std::string(textes::non_connecte));
        }
        if (!(*emetteur)->envoyer(std::move(*texte))) co_return echec(std::string(textes::connexion_fermee));
    }

    const auto issue = co_await obs::attendre_reponse(reponse, client.reglages.delai_reponse);
    if (issue == obs::IssueAttente::abandon) co_return echec(std::string(textes::requete_annulee));
    if (issue == obs::IssueAttente::delai) {
        auto reponses = co_await prendre(*client.reponses_en_attente);
        reponses->erase(id);
    }
    auto valeur = obs::prendre_reponse(*reponse);
    if (!valeur) co_return echec(textes::timeout_requete(client.reglages.delai_reponse));
    if (!valeur->requestStatus.result) {
        co_return echec(textes::requete_echouee(valeur->requestType, valeur->requestStatus.comment));
    }
    co_return std::move(*valeur);
}
