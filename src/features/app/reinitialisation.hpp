#pragma once
// The full reset of the user's data: the open settings store, "qiv-config.dat", the media folder
// (emptied), the vault's salt and file, and the vault password. The log, the version marker and the web
// view's data stay.

#include "hote/app_handle.hpp"

namespace commandes_app {

asio::awaitable<Resultat<Json>> reinitialiser_donnees_utilisateur(AppHandle& app);

}  // namespace commandes_app
