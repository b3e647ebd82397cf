#pragma once
// Camera widgets on stream: one video4linux input per camera widget in the program's scene "Tessaron",
// named "QIV-Camera-" and the widget's id, under the overlay, placed at the widget's rectangle scaled from
// the 1920×1080 reference space to OBS's canvas. The page keeps which widget owns which source.

#include <memory>
#include <string>
#include <vector>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "features/camera/reponses.hpp"
#include "obs/scene_programme.hpp"

class ObsClient;
class Registre;

namespace camera {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::camera";
inline constexpr std::string_view PREFIXE_CAMERA = "QIV-Camera-";

// Creates the input (or finds the one of that name) and places its item at the bottom of "Tessaron".
asio::awaitable<Resultat<SourceCameraCreee>> creer_source_camera_obs(std::shared_ptr<ObsClient> client,
                                                                     std::string nom_source, std::string device_id,
                                                                     double x, double y, double largeur,
                                                                     double hauteur);

void enregistrer_commandes(Registre& registre);

}  // namespace camera
