#pragma once
// Builds or repairs the program's OBS scene "Tessaron" with its overlay input "QIV", taking the best
// path the OBS build offers: a browser source showing the overlay page at the canvas size; where OBS has
// no browser source, a window capture of the broadcast window (opened at the canvas size, behind the
// dashboard); where it has neither, nothing, and it says so. It reports what it did as French sentences.
// Idempotent: on a configured OBS it only refreshes the overlay's settings. Requests one at a time, each
// awaited before the next.

#include <memory>
#include <string>
#include <vector>

#include "lib/asio.hpp"
#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;
class ObsClient;
class Registre;
class ServeurDiffusion;

namespace auto_config {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::auto_config";

// What the run leaves in OBS for the overlay, for the page to say it in plain words: a browser source, a
// capture of the broadcast window, nothing because this OBS offers neither kind, nothing because OBS
// refused the creation.
enum class Overlay { navigateur, capture, indisponible, refuse };
BOOST_DESCRIBE_ENUM(Overlay, navigateur, capture, indisponible, refuse)

struct ResultatAutoConfig {
    std::string action;                // "configure"
    std::vector<std::string> actions;  // what was done, in order, as sentences
    std::vector<std::string> scenes;   // OBS's scenes once done, in its order
    std::string sceneActive;
    Overlay overlay = Overlay::refuse;
};
BOOST_DESCRIBE_STRUCT(ResultatAutoConfig, (), (action, actions, scenes, sceneActive, overlay))

// Fails only when a
// scene list cannot be read (the request's text unchanged, "GetSceneList invalide : {}", "GetSceneList
// final invalide : {}") or a scene is named "QIV".
asio::awaitable<Resultat<ResultatAutoConfig>> executer_auto_config(ObsClient& client, AppHandle& app,
                                                     std::shared_ptr<ServeurDiffusion> serveur);

void enregistrer_commandes(Registre& registre);

}  // namespace auto_config
