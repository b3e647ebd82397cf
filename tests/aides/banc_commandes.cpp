#include "aides/banc_commandes.hpp"

#include <mutex>

#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "app/contrat.hpp"
#include "lib/contrat/verification.hpp"

namespace aides {

void verifier_contrat() {
    static std::once_flag une_fois;
    std::call_once(une_fois, [] {
        contrat::activer_verification(contrat_page(), [](const std::string& texte) { ADD_FAILURE() << texte; });
    });
}

BancCommandes::BancCommandes() : app(std::make_shared<AppHandleMemoire>()) { verifier_contrat(); }

std::optional<Resultat<Json>> BancCommandes::appeler(std::string nom, Arguments arguments) {
    auto promesse = std::make_shared<std::promise<Resultat<Json>>>();
    auto futur = promesse->get_future();
    auto reponses = std::make_shared<std::atomic<int>>(0);
    Appel appel{std::move(nom), std::move(arguments), [promesse, reponses](Resultat<Json> r) {
                    if (reponses->fetch_add(1) == 0) promesse->set_value(std::move(r));
                    else ADD_FAILURE() << "un appel a reçu deux réponses";
                }};
    if (!gestionnaire_invoke(registre, environnement(), std::move(appel))) return std::nullopt;
    if (futur.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "pas de réponse en 30 s";
        return echec("pas de réponse");
    }
    return futur.get();
}

}  // namespace aides
