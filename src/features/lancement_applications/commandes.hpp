#pragma once
// The launcher's commands: the application list, launching, and the window captures of launched
// applications placed on widgets of the program's scene "Tessaron" (below the overlay, at the widget's
// rectangle as the page gives it: not scaled to the canvas).

#include <memory>
#include <string>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "features/lancement_applications/reponses.hpp"
#include "obs/scene_programme.hpp"

class ObsClient;
class Registre;

namespace lancement_applications {

// "window_capture" and "game_capture" both become an X11 window capture bound to the window of the
// application launched last (looked for at most `delai_fenetre`).
asio::awaitable<Resultat<CaptureCreee>> creer_capture_pour_widget(std::shared_ptr<ObsClient> client,
                                                                  std::string nom_source, std::string type_capture,
                                                                  double x, double y, double largeur, double hauteur);

void enregistrer_commandes(Registre& registre);

}  // namespace lancement_applications
