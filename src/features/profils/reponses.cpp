#include "features/profils/reponses.hpp"

#include "lib/lecture_json.hpp"

namespace profils {

using namespace lecture_json;

namespace {

constexpr Champ champs_profile_list[] = {{"profiles", Genre::textes, Presence::facultative},
                                         {"currentProfileName", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema profile_list{"ReponseProfileList", champs_profile_list, Forme::objet};

}  // namespace

Resultat<ReponseProfileList> decoder_profile_list(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, profile_list);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseProfileList{prendre<std::vector<std::string>>(*lu, "profiles"),
                              prendre<std::optional<std::string>>(*lu, "currentProfileName")};
}

ListeProfils liste_profils(ReponseProfileList reponse) {
    return {std::move(reponse.profiles), std::move(reponse.currentProfileName)};
}

}  // namespace profils
