#include "features/recording/reponses.hpp"

#include "lib/lecture_json.hpp"

namespace recording {

using namespace lecture_json;

namespace {

constexpr Champ champs_record_status[] = {{"outputActive", Genre::booleen, Presence::facultative},
                                          {"outputBytes", Genre::u64, Presence::facultative},
                                          {"outputDuration", Genre::u64, Presence::facultative},
                                          {"outputPaused", Genre::booleen, Presence::facultative}};
constexpr Schema record_status{"ReponseRecordStatus", champs_record_status, Forme::objet};

constexpr Champ champs_profile_parameter[] = {{"parameterValue", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema profile_parameter{"ReponseProfileParameter", champs_profile_parameter, Forme::objet};

constexpr Champ champs_record_directory[] = {{"recordDirectory", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema record_directory{"ReponseRecordDirectory", champs_record_directory, Forme::objet};

constexpr Champ champs_version[] = {{"availableRequests", Genre::textes, Presence::facultative}};
constexpr Schema version{"ReponseVersion", champs_version, Forme::objet};

}  // namespace

Resultat<ReponseRecordStatus> decoder_record_status(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, record_status);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseRecordStatus{prendre<bool>(*lu, "outputActive"), prendre<std::uint64_t>(*lu, "outputBytes"),
                               prendre<std::uint64_t>(*lu, "outputDuration"), prendre<bool>(*lu, "outputPaused")};
}

Resultat<ReponseProfileParameter> decoder_profile_parameter(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, profile_parameter);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseProfileParameter{prendre<std::optional<std::string>>(*lu, "parameterValue")};
}

Resultat<ReponseRecordDirectory> decoder_record_directory(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, record_directory);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseRecordDirectory{prendre<std::optional<std::string>>(*lu, "recordDirectory")};
}

Resultat<ReponseVersion> decoder_version(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, version);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseVersion{prendre<std::vector<std::string>>(*lu, "availableRequests")};
}

StatutRecord statut_record(const ReponseRecordStatus& r) {
    return {r.outputActive, r.outputBytes, r.outputDuration, r.outputPaused};
}

}  // namespace recording
