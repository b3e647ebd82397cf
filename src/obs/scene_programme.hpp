#pragma once
// The program's own OBS scene and what every feature that places a source in it shares: the names, the
// input kinds of this platform, the geometry of the 1920×1080 reference space, the scene-item lookup and
// the transform. Every request goes through `envoyer_requete`, one at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/rectangle.hpp"

namespace scene_programme {

inline constexpr std::string_view NOM_SCENE_PROGRAMME = "Tessaron";
// OBS keeps scenes and inputs in one namespace: a scene of this name blocks the input.
inline constexpr std::string_view NOM_SOURCE_OVERLAY = "QIV";

// The input kinds of OBS on Linux: an X11 window capture (it needs a window manager on the display) and
// a video4linux device.
inline constexpr std::string_view KIND_CAPTURE_FENETRE = "xcomposite_input";
inline constexpr std::string_view KIND_CAMERA = "v4l2_input";

inline constexpr double LARGEUR_REFERENCE = 1920;
inline constexpr double HAUTEUR_REFERENCE = 1080;

// `envoyer_requete` with its arguments made before the wait: nothing built for the call outlives it.
asio::awaitable<Resultat<DonneesReponseRequete>> requete(ObsClient& client, std::string_view type, Json donnees);

// {"sceneName": "Tessaron"} and the other fields given.
Json donnees_scene(Json champs = Json::object());

// A `sceneItemId` as OBS sends it: an integer within the signed 64-bit range, else 0.
std::int64_t id_item(const Json& valeur);

// The `sceneItemId` of an object (a creation reply's data, a scene item), 0 when it has none.
std::int64_t id_item_reponse(const Json& donnees);

// The id of the first entry of `sceneItems` whose `sourceName` is `nom` and whose id is such an integer.
std::optional<std::int64_t> item_de_source(const Json& items, std::string_view nom);

// The five transform fields: the rectangle as position and bounds, stretched to fill them.
Json transformation(const Rectangle& r);

// The canvas (GetVideoSettings' `baseWidth`, `baseHeight`, each any JSON number, else 1920 and 1080; a
// failed request gives 1920×1080 silently) and the rectangle scaled to it, not rounded. Never fails.
asio::awaitable<Rectangle> convertir_coordonnees(ObsClient& client, Rectangle r);

// GetSceneItemList of "Tessaron", then the item of `nom`: "Réponse GetSceneItemList invalide" without a
// `sceneItems` array, `introuvable` when no item has an integer id; a failed request's text unchanged.
asio::awaitable<Resultat<std::int64_t>> chercher_item(ObsClient& client, std::string nom, std::string introuvable);

// SetSceneItemTransform of an item of "Tessaron"; the outcome is ignored.
asio::awaitable<void> placer_item(ObsClient& client, std::int64_t id, Rectangle r);
// SetSceneItemIndex 0 (the bottom of the scene, under the overlay); the outcome is ignored.
asio::awaitable<void> descendre_item(ObsClient& client, std::int64_t id);

}  // namespace scene_programme
