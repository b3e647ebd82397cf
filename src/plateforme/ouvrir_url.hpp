#pragma once
// Opens a web address with the desktop's default handler (xdg-open, started with an argument vector,
// never through a shell). Only absolute http and https addresses are opened: an address may come from a
// network reply, and another scheme (file:, a custom handler…) could start a local program.

#include <string>

#include "lib/resultat.hpp"

namespace plateforme {

Resultat<void> ouvrir_adresse_web(const std::string& url);

}  // namespace plateforme
