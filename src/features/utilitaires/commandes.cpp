#include "features/utilitaires/commandes.hpp"

#include "features/utilitaires/contrat.hpp"
#include "lib/commandes/registre.hpp"
#include "plateforme/ouvrir_url.hpp"

namespace utilitaires {
namespace {

asio::awaitable<Resultat<void>> ouvrir_url(std::string url) {
    if (auto r = plateforme::ouvrir_adresse_web(url); !r) co_return echec(r.error());
    co_return Resultat<void>{};
}

}  // namespace

void enregistrer_commandes(Registre& registre) { registre.tache<Commandes, "ouvrir_url">(&ouvrir_url); }

}  // namespace utilitaires
