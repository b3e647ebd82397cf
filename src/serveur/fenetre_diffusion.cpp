#include "serveur/fenetre_diffusion.hpp"

#include <fmt/format.h>

#include "hote/app_handle.hpp"
#include "lib/journal.hpp"
#include "lib/url_whatwg.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace serveur_diffusion {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::fenetre_diffusion";
constexpr std::string_view label = "diffusion";

}  // namespace

// Arguments of co_awaited calls are named locals: this compiler destroys a temporary with a destructor
// twice when it sits inside a co_await expression.

asio::awaitable<Resultat<void>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur) {
    const std::string nom(label);
    if (co_await app.fenetre_existe(nom)) {
        auto focus = co_await app.focaliser_fenetre(nom);
        if (!focus) co_return echec(fmt::format("Impossible de focuser la fenêtre diffusion : {}", focus.error()));
        co_return Resultat<void>{};
    }
    const std::string url = serveur->url_diffusion();
    // Without a port the address is relative: there is no server to show.
    if (const auto analyse = url_whatwg::analyser_url(url); !analyse) {
        co_return echec(fmt::format("URL diffusion invalide : {}", analyse.error()));
    }
    OptionsFenetre options{
        .label = nom,
        .titre = std::string(TITRE_FENETRE_DIFFUSION),
        .url = url,
        .largeur = 1280,
        .hauteur = 720,
    };
    auto ouverture = co_await app.ouvrir_fenetre(std::move(options));
    if (!ouverture) co_return echec(fmt::format("Impossible de créer la fenêtre diffusion : {}", ouverture.error()));
    journal::info(cible, "[Diffusion] Fenêtre d'aperçu ouverte (url: '{}')", url);
    co_return Resultat<void>{};
}

}  // namespace serveur_diffusion
