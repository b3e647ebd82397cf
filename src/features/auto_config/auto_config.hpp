#pragma once
// Builds or repairs the program's OBS scene "Tessaron" with its overlay input "QIV" (a browser source
// showing the overlay page at the canvas size, or a window capture of the broadcast window where OBS has
// no browser source), and reports what it did as French sentences. Idempotent: on a configured OBS it
// only refreshes the overlay's settings. Requests one at a time, each awaited before the next.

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

struct ResultatAutoConfig {
    std::string action;                // "configure"
    std::vector<std::string> actions;  // what was done, in order, as sentences
    std::vector<std::string> scenes;   // OBS's scenes once done, in its order
    std::string sceneActive;
};
BOOST_DESCRIBE_STRUCT(ResultatAutoConfig, (), (action, actions, scenes, sceneActive))

// Fails only when a
// scene list cannot be read (the request's text unchanged, "GetSceneList invalide : {}", "GetSceneList
// final invalide : {}") or a scene is named "QIV".
asio::awaitable<Resultat<ResultatAutoConfig>> executer_auto_config(ObsClient& client, AppHandle& app,
                                                     std::shared_ptr<ServeurDiffusion> serveur);

void enregistrer_commandes(Registre& registre);

}  // namespace auto_config
