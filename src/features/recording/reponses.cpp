#include "features/recording/reponses.hpp"

#include "obs/client/lecture_json.hpp"

namespace recording {

namespace lecture = obs::lecture;

Resultat<ReponseRecordStatus> decoder_record_status(const Json& valeur) {
    ReponseRecordStatus r;
    auto lu = lecture::parcourir(valeur, "ReponseRecordStatus", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "outputActive") return lecture::ranger(r.outputActive, lecture::booleen(v));
        if (cle == "outputBytes") return lecture::ranger(r.outputBytes, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputDuration") return lecture::ranger(r.outputDuration, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputPaused") return lecture::ranger(r.outputPaused, lecture::booleen(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseProfileParameter> decoder_profile_parameter(const Json& valeur) {
    ReponseProfileParameter r;
    auto lu = lecture::parcourir(valeur, "ReponseProfileParameter", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "parameterValue") return lecture::ranger(r.parameterValue, lecture::texte_ou_null(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseRecordDirectory> decoder_record_directory(const Json& valeur) {
    ReponseRecordDirectory r;
    auto lu = lecture::parcourir(valeur, "ReponseRecordDirectory", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "recordDirectory") return lecture::ranger(r.recordDirectory, lecture::texte_ou_null(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseVersion> decoder_version(const Json& valeur) {
    ReponseVersion r;
    auto lu = lecture::parcourir(valeur, "ReponseVersion", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "availableRequests") {
            return lecture::ranger(r.availableRequests, lecture::liste<std::string>(v, lecture::texte));
        }
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

StatutRecord statut_record(const ReponseRecordStatus& r) {
    return {r.outputActive, r.outputBytes, r.outputDuration, r.outputPaused};
}

Json vers_json(const StatutRecord& statut) {
    Json json = Json::object();
    json["actif"] = statut.actif;
    json["octets"] = statut.octets;
    json["duree"] = statut.duree;
    json["pause"] = statut.pause;
    return json;
}

}  // namespace recording
