#pragma once
// What OBS answers about its profiles, and what the page receives.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace profils {

// The `responseData` of "GetProfileList".
struct ReponseProfileList {
    std::vector<std::string> profiles;
    std::optional<std::string> currentProfileName;
};

// The answer of obs_lister_profils: {"profils": [...], "profilActif": name or null}.
struct ListeProfils {
    std::vector<std::string> profils;
    std::optional<std::string> profilActif;
};
BOOST_DESCRIBE_STRUCT(ListeProfils, (), (profils, profilActif))

Resultat<ReponseProfileList> decoder_profile_list(const Json& valeur);
ListeProfils liste_profils(ReponseProfileList reponse);

}  // namespace profils
