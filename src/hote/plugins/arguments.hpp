#pragma once
// Reading the page's arguments of a plugin call.

#include <string>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace plugins {

// A text argument; "argument `cle` manquant" when it is absent or not a text.
inline Resultat<std::string> texte_argument(const Json& arguments, const char* cle) {
    const auto it = arguments.find(cle);
    if (it == arguments.end() || !it->is_string()) return echec(std::string("argument `") + cle + "` manquant");
    return it->get<std::string>();
}

}  // namespace plugins
