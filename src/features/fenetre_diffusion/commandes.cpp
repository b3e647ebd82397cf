#include "features/fenetre_diffusion/commandes.hpp"

#include <fmt/format.h>

#include "features/fenetre_diffusion/contrat.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "serveur/fenetre_diffusion.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fenetre_diffusion {

namespace {

constexpr std::string_view label = "diffusion";

}  // namespace

asio::awaitable<Resultat<void>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur) {
    auto ouverture = serveur_diffusion::ouvrir_fenetre_diffusion(app, std::move(serveur));
    co_return co_await std::move(ouverture);
}

asio::awaitable<Resultat<void>> fermer_fenetre_diffusion(AppHandle& app) {
    const std::string nom(label);
    if (!co_await app.fenetre_existe(nom)) co_return Resultat<void>{};
    auto fermeture = co_await app.fermer_fenetre(nom);
    if (!fermeture) co_return echec(fmt::format("Impossible de fermer la fenêtre diffusion : {}", fermeture.error()));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<bool>> fenetre_diffusion_ouverte(AppHandle& app) {
    const std::string nom(label);
    co_return co_await app.fenetre_existe(nom);
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "ouvrir_fenetre_diffusion">(&ouvrir_fenetre_diffusion);
    registre.tache<Commandes, "fermer_fenetre_diffusion">(&fermer_fenetre_diffusion);
    registre.tache<Commandes, "fenetre_diffusion_ouverte">(&fenetre_diffusion_ouverte);
}

}  // namespace fenetre_diffusion
