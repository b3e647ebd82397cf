#pragma once
// What the user's keyboard layout prints on the keys whose print depends on it (the letters and the
// punctuation), by DOM `code` name: {"KeyQ": "A", "Semicolon": "M", …} on a French keyboard. The page
// shows shortcuts with these labels; the keys themselves stay physical keys everywhere.

#include <map>
#include <string>

#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace raccourcis_clavier {

// Reads the layout of the moment, or fails with the display's error text.
Resultat<std::map<std::string, std::string>> libelles_touches();

asio::awaitable<Resultat<std::map<std::string, std::string>>> clavier_libelles_touches();

}  // namespace raccourcis_clavier
