#include "features/profils/reponses.hpp"

#include "obs/client/lecture_json.hpp"

namespace profils {

namespace lecture = obs::lecture;

Resultat<ReponseProfileList> decoder_profile_list(const Json& valeur) {
    ReponseProfileList reponse;
    auto lu = lecture::parcourir(valeur, "ReponseProfileList", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "profiles") return lecture::ranger(reponse.profiles, lecture::liste<std::string>(v, lecture::texte));
        if (cle == "currentProfileName") return lecture::ranger(reponse.currentProfileName, lecture::texte_ou_null(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return reponse;
}

ListeProfils liste_profils(ReponseProfileList reponse) {
    return {std::move(reponse.profiles), std::move(reponse.currentProfileName)};
}

Json vers_json(const ListeProfils& liste) {
    Json json = Json::object();
    json["profils"] = liste.profils;
    json["profilActif"] = liste.profilActif ? Json(*liste.profilActif) : Json(nullptr);
    return json;
}

}  // namespace profils
