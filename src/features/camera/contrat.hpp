#pragma once
// The camera widgets' OBS sources and the camera devices.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <string>
#include <vector>

#include "features/camera/devices.hpp"
#include "features/camera/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace camera {

// The source and its rectangle, in the page's 1920×1080 reference space.
using Source = contrat::Texte<"nomSource">;
using X = contrat::Argument<"x", double>;
using Y = contrat::Argument<"y", double>;
using Largeur = contrat::Argument<"largeur", double>;
using Hauteur = contrat::Argument<"hauteur", double>;

using Commandes = contrat::Commandes<
    contrat::Commande<"lister_sources_camera_obs", std::vector<std::string>>,
    contrat::Commande<"nettoyer_sources_camera_orphelines", std::uint64_t,
                      contrat::Argument<"widgetIdsValides", std::vector<std::string>>>,
    contrat::Commande<"creer_source_camera_obs", SourceCameraCreee, Source, contrat::Texte<"deviceId">, X, Y,
                      Largeur, Hauteur>,
    contrat::Commande<"mettre_a_jour_source_camera_obs", bool, Source, X, Y, Largeur, Hauteur>,
    contrat::Commande<"changer_device_camera_obs", bool, Source, contrat::Texte<"deviceId">>,
    contrat::Commande<"supprimer_source_camera_obs", bool, Source>,
    contrat::Commande<"lister_devices_camera_obs", std::vector<DeviceCamera>>>;

}  // namespace camera
