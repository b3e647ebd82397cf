#include "features/auto_config/parametres_overlay.hpp"

#include <unistd.h>

#include <filesystem>

#include "hote/app_handle.hpp"
#include "lib/journal.hpp"
#include "plateforme/fenetres_x11.hpp"
#include "serveur/fenetre_diffusion.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace auto_config {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::auto_config";

// The instance name GTK gives the program's windows: its executable's name.
std::string instance_programme() {
    std::error_code erreur;
    std::string nom = std::filesystem::read_symlink("/proc/self/exe", erreur).filename().string();
    return erreur || nom.empty() ? std::string("qiv-deck-2026") : nom;
}

std::optional<plateforme::FenetreX11> fenetre_diffusion_affichee() {
    auto fenetres = plateforme::fenetres_x11();
    if (!fenetres) return std::nullopt;
    for (auto& f : *fenetres) {
        if (f.pid == getpid() && f.titre == serveur_diffusion::TITRE_FENETRE_DIFFUSION) return std::move(f);
    }
    return std::nullopt;
}

}  // namespace

Json parametres_overlay(const std::string& url, std::uint32_t largeur, std::uint32_t hauteur) {
    return Json{{"url", url},           {"width", largeur},        {"height", hauteur},
                {"css", CSS_OVERLAY},   {"reroute_audio", true},   {"shutdown", false}};
}

Json rafraichissement_overlay(const std::string& url) {
    return Json{{"url", url}, {"reroute_audio", true}, {"shutdown", false}};
}

asio::awaitable<CibleFenetre> cible_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur,
                                                      std::uint32_t largeur, std::uint32_t hauteur, Horloge& horloge,
                                                      std::chrono::milliseconds delai) {
    auto preparation = serveur_diffusion::preparer_fenetre_capture(app, serveur, static_cast<int>(largeur),
                                                                   static_cast<int>(hauteur));
    auto preparee = co_await std::move(preparation);
    if (!preparee) journal::attention(cible, "[OBS] Auto-config : fenêtre diffusion non préparée : {}", preparee.error());
    const std::string label = "diffusion";
    auto existe = app.fenetre_existe(label);
    const bool affichee = co_await std::move(existe);
    auto trouvee = fenetre_diffusion_affichee();
    // The window maps a moment after it is opened; one that could not be opened is not waited for. The
    // X server tells no one of a new window: it is looked for every 100 ms.
    auto minuterie = horloge.minuterie(co_await asio::this_coro::executor);
    const auto fin = horloge.maintenant() + (affichee ? delai : std::chrono::milliseconds(0));
    while (!trouvee && horloge.maintenant() < fin) {
        co_await attendre_jusqua(*minuterie, std::min(fin, horloge.maintenant() + std::chrono::milliseconds(100)));
        trouvee = fenetre_diffusion_affichee();
    }
    plateforme::FenetreX11 fenetre;
    if (trouvee) {
        fenetre = std::move(*trouvee);
    } else {
        fenetre.titre = serveur_diffusion::TITRE_FENETRE_DIFFUSION;
        fenetre.instance = instance_programme();
    }
    CibleFenetre resultat;
    resultat.trouvee = trouvee.has_value();
    resultat.parametres = Json{{"capture_window", plateforme::cible_capture_x11(fenetre)}, {"show_cursor", false}};
    co_return resultat;
}

}  // namespace auto_config
