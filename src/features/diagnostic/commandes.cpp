#include "features/diagnostic/commandes.hpp"

#include <unistd.h>

#include "features/diagnostic/contrat.hpp"
#include "features/diagnostic/ecoute_port.hpp"
#include "features/diagnostic/test_http.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/identite.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"
#include "plateforme/systeme.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace diagnostic {

Json kind_de_source(const Json& donnees, std::string_view nom_source) {
    if (!donnees.is_object()) return nullptr;
    const auto inputs = donnees.find("inputs");
    if (inputs == donnees.end() || !inputs->is_array()) return nullptr;
    for (const auto& input : *inputs) {
        if (!input.is_object()) continue;
        const auto nom = input.find("inputName");
        const auto kind = input.find("inputKind");
        if (nom != input.end() && nom->is_string() && nom->get_ref<const std::string&>() == nom_source &&
            kind != input.end() && kind->is_string()) {
            return *kind;
        }
    }
    return nullptr;
}

namespace {

asio::awaitable<Resultat<ResultatTestHttp>> diagnostic_test_http(std::string url) {
    auto test = tester_http(std::move(url), false);
    auto r = co_await std::move(test);
    if (!r) co_return echec(std::move(r.error()));
    co_return ResultatTestHttp{r->ok, r->status, std::move(r->erreur)};
}

asio::awaitable<Resultat<ResultatTestHttpCorps>> diagnostic_test_http_body(std::string url) {
    return tester_http(std::move(url), true);
}

asio::awaitable<Resultat<std::optional<std::string>>> diagnostic_kind_source(std::shared_ptr<ObsClient> client,
                                                                              std::string nom_source) {
    auto envoi = envoyer_requete(*client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    Json kind = kind_de_source(reponse->responseData.valeur(), nom_source);
    if (!kind.is_string()) co_return std::nullopt;
    co_return std::move(kind.get_ref<std::string&>());
}

asio::awaitable<Resultat<InfosSysteme>> diagnostic_infos_systeme() {
    co_return InfosSysteme{"linux", plateforme::version_systeme(), static_cast<std::uint32_t>(::getpid()), "prod",
                           std::string(version_app)};
}

asio::awaitable<Resultat<std::vector<ProcessusPort>>> diagnostic_netstat_port(std::uint16_t port) {
    if (port == 0) co_return echec("Port invalide : 0 n'est pas un port d'écoute valide");
    // Every descriptor of every process is read: off the workers.
    auto chercher = [port] {
        std::vector<ProcessusPort> processus;
        for (const auto& ecoutant : ecoutants_port(port)) processus.push_back(processus_port(ecoutant));
        return processus;
    };
    co_return co_await executer_bloquant(std::move(chercher));
}

asio::awaitable<Resultat<std::string>> diagnostic_url_diffusion(std::shared_ptr<ServeurDiffusion> serveur) {
    co_return serveur->url_diffusion();
}

asio::awaitable<Resultat<std::optional<std::uint16_t>>> diagnostic_port_serveur(
    std::shared_ptr<ServeurDiffusion> serveur) {
    co_return serveur->port();
}

}  // namespace

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "diagnostic_infos_systeme">(&diagnostic_infos_systeme);
    registre.tache<Commandes, "diagnostic_test_http">(&diagnostic_test_http);
    registre.tache<Commandes, "diagnostic_test_http_body">(&diagnostic_test_http_body);
    registre.tache<Commandes, "diagnostic_kind_source">(&diagnostic_kind_source);
    registre.tache<Commandes, "diagnostic_netstat_port">(&diagnostic_netstat_port);
    registre.tache<Commandes, "diagnostic_url_diffusion">(&diagnostic_url_diffusion);
    registre.tache<Commandes, "diagnostic_port_serveur">(&diagnostic_port_serveur);
}

}  // namespace diagnostic
