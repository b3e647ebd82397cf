#pragma once
// How the qiv scheme answers a request of one of the program's own pages: the path is looked up in
// the embedded table with its fallbacks, the file is decoded, and a byte range is honoured (the videos
// seek with ranges). HTML is never cached, so a new build is never hidden behind an old document.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hote/pages_embarquees.hpp"

namespace service_pages {

struct Reponse {
    int statut = 200;
    std::string type_contenu;
    std::string corps;
    std::vector<std::pair<std::string, std::string>> entetes;
};

// The key a request path names ("/" → "/index.html"), before the fallbacks.
std::string cle_demandee(std::string_view chemin);

// The entry that answers a request path: the key, then key + ".html", key + "/index.html", and finally
// the dashboard document. Null only when the table has no "/index.html".
const pages_embarquees::Entree* trouver(std::string_view chemin);

// The complete answer to a GET of `chemin` (query removed or not) with an optional Range header.
Reponse repondre(std::string_view chemin, std::optional<std::string_view> entete_plage);

}  // namespace service_pages
