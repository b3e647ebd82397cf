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

// The window as a window capture in OBS needs it: the canvas's size, so that the capture is the overlay
// at the canvas's own resolution, as a browser source would be. Opened without taking the focus and
// under the dashboard, or, when already open, only resized. Errors: those of the opening, and
// "Impossible de dimensionner la fenêtre diffusion : {}".
asio::awaitable<Resultat<void>> preparer_fenetre_capture(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur,
                                                         int largeur, int hauteur);

}  // namespace serveur_diffusion
