#pragma once
// What OBS answers about its recording output and its profile settings, and what the page receives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace recording {

// The `responseData` of "GetRecordStatus".
struct ReponseRecordStatus {
    bool outputActive = false;
    std::uint64_t outputBytes = 0;
    std::uint64_t outputDuration = 0;  // milliseconds
    bool outputPaused = false;
};

// The answer of obs_statut_record, values passed unchanged.
struct StatutRecord {
    bool actif = false;
    std::uint64_t octets = 0;
    std::uint64_t duree = 0;  // milliseconds
    bool pause = false;
};
BOOST_DESCRIBE_STRUCT(StatutRecord, (), (actif, octets, duree, pause))

// The `responseData` of "GetProfileParameter".
struct ReponseProfileParameter {
    std::optional<std::string> parameterValue;
};

// The `responseData` of "GetRecordDirectory".
struct ReponseRecordDirectory {
    std::optional<std::string> recordDirectory;
};

// The part of the `responseData` of "GetVersion" that says which requests this OBS knows.
struct ReponseVersion {
    std::vector<std::string> availableRequests;
};

Resultat<ReponseRecordStatus> decoder_record_status(const Json& valeur);
Resultat<ReponseProfileParameter> decoder_profile_parameter(const Json& valeur);
Resultat<ReponseRecordDirectory> decoder_record_directory(const Json& valeur);
Resultat<ReponseVersion> decoder_version(const Json& valeur);

StatutRecord statut_record(const ReponseRecordStatus& reponse);

}  // namespace recording
