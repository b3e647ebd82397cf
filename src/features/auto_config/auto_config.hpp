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
#include "features/auto_config/reponses.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;
class ObsClient;
class Registre;
class ServeurDiffusion;

namespace auto_config {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::auto_config";

// Fails only when a
// scene list cannot be read (the request's text unchanged, "GetSceneList invalide : {}", "GetSceneList
// final invalide : {}") or a scene is named "QIV".
asio::awaitable<Resultat<ResultatAutoConfig>> executer_auto_config(ObsClient& client, AppHandle& app,
                                                     std::shared_ptr<ServeurDiffusion> serveur);

void enregistrer_commandes(Registre& registre);

}  // namespace auto_config
