#pragma once
// The broadcast window: a second window of the program that loads the overlay page from the overlay server.
// Opened by its command and by the auto-configuration, whose window capture shows it in OBS.

#include <memory>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;
class ServeurDiffusion;

namespace serveur_diffusion {

// The broadcast window's title, which a window capture of it looks for.
inline constexpr std::string_view TITRE_FENETRE_DIFFUSION = "QIV Diffusion";

// Brings the window forward when it exists (no reload, no restore), else opens it on the overlay page.
// Errors: "Impossible de focuser la fenêtre diffusion : {}", "URL diffusion invalide : {}" (a server
// without a port), "Impossible de créer la fenêtre diffusion : {}".
asio::awaitable<Resultat<void>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur);

}  // namespace serveur_diffusion
