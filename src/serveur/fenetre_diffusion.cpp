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

namespace {

asio::awaitable<Resultat<void>> creer(AppHandle& app, const ServeurDiffusion& serveur, int largeur, int hauteur,
                                      bool arriere_plan) {
    const std::string url = serveur.url_diffusion();
    // Without a port the address is relative: there is no server to show.
    if (const auto analyse = url_whatwg::analyser_url(url); !analyse) {
        co_return echec(fmt::format("URL diffusion invalide : {}", analyse.error()));
    }
    OptionsFenetre options{
        .label = std::string(label),
        .titre = std::string(TITRE_FENETRE_DIFFUSION),
        .url = url,
        .largeur = largeur,
        .hauteur = hauteur,
        .arriere_plan = arriere_plan,
    };
    auto ouverture = co_await app.ouvrir_fenetre(std::move(options));
    if (!ouverture) co_return echec(fmt::format("Impossible de créer la fenêtre diffusion : {}", ouverture.error()));
    journal::info(cible, "[Diffusion] Fenêtre d'aperçu ouverte (url: '{}')", url);
    co_return Resultat<void>{};
}

}  // namespace

asio::awaitable<Resultat<void>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur) {
    const std::string nom(label);
    if (co_await app.fenetre_existe(nom)) {
        auto focus = co_await app.focaliser_fenetre(nom);
        if (!focus) co_return echec(fmt::format("Impossible de focuser la fenêtre diffusion : {}", focus.error()));
        co_return Resultat<void>{};
    }
    auto creation = creer(app, *serveur, 1280, 720, false);
    co_return co_await std::move(creation);
}

asio::awaitable<Resultat<void>> preparer_fenetre_capture(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur,
                                                         int largeur, int hauteur) {
    const std::string nom(label);
    if (co_await app.fenetre_existe(nom)) {
        auto taille = co_await app.dimensionner_fenetre(nom, largeur, hauteur);
        if (!taille) co_return echec(fmt::format("Impossible de dimensionner la fenêtre diffusion : {}", taille.error()));
        co_return Resultat<void>{};
    }
    auto creation = creer(app, *serveur, largeur, hauteur, true);
    co_return co_await std::move(creation);
}

}  // namespace serveur_diffusion
