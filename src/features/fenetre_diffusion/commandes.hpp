#pragma once
// The broadcast window: a second window that loads the overlay page from the overlay server.

#include <memory>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;
class Registre;
class ServeurDiffusion;

namespace fenetre_diffusion {

// The broadcast window's title, which a window capture of it looks for.
inline constexpr std::string_view TITRE_FENETRE = "QIV Diffusion";

// Brings the window forward when it exists, else opens it on the overlay page (the command's body).
asio::awaitable<Resultat<Json>> ouvrir_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur);

void enregistrer_commandes(Registre& registre);

}  // namespace fenetre_diffusion
