#include "features/fenetre_diffusion/commandes.hpp"

#include <fmt/format.h>

#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "lib/url_whatwg.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fenetre_diffusion {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::fenetre_diffusion";
constexpr std::string_view label = "diffusion";

}  // namespace

// Arguments of co_awaited calls are named locals: this compiler destroys a temporary with a destructor
// twice when it sits inside a co_await expression.

// Brings the window forward when it exists (no reload, no restore), else opens it on the overlay page.
asio::awaitable<Resultat<Json>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur) {
    const std::string nom(label);
    if (co_await app.fenetre_existe(nom)) {
        auto focus = co_await app.focaliser_fenetre(nom);
        if (!focus) co_return echec(fmt::format("Impossible de focuser la fenêtre diffusion : {}", focus.error()));
        co_return Json(nullptr);
    }
    const std::string url = serveur->url_diffusion();
    // Without a port the address is relative: there is no server to show.
    if (const auto analyse = url_whatwg::analyser_url(url); !analyse) {
        co_return echec(fmt::format("URL diffusion invalide : {}", analyse.error()));
    }
    OptionsFenetre options{
        .label = nom,
        .titre = std::string(TITRE_FENETRE),
        .url = url,
        .largeur = 1280,
        .hauteur = 720,
    };
    auto ouverture = co_await app.ouvrir_fenetre(std::move(options));
    if (!ouverture) co_return echec(fmt::format("Impossible de créer la fenêtre diffusion : {}", ouverture.error()));
    journal::info(cible, "[Diffusion] Fenêtre d'aperçu ouverte (url: '{}')", url);
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> fermer_fenetre_diffusion(AppHandle& app) {
    const std::string nom(label);
    if (!co_await app.fenetre_existe(nom)) co_return Json(nullptr);
    auto fermeture = co_await app.fermer_fenetre(nom);
    if (!fermeture) co_return echec(fmt::format("Impossible de fermer la fenêtre diffusion : {}", fermeture.error()));
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> fenetre_diffusion_ouverte(AppHandle& app) {
    const std::string nom(label);
    co_return Json(co_await app.fenetre_existe(nom));
}

void enregistrer_commandes(Registre& registre) {
    registre.tache("ouvrir_fenetre_diffusion", &ouvrir_fenetre_diffusion);
    registre.tache("fermer_fenetre_diffusion", &fermer_fenetre_diffusion);
    registre.tache("fenetre_diffusion_ouverte", &fenetre_diffusion_ouverte);
}

}  // namespace fenetre_diffusion
