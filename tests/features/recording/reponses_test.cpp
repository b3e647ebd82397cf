// The replies of GetRecordStatus, GetProfileParameter, GetRecordDirectory and GetVersion.

#include <gtest/gtest.h>

#include "features/production/production_commun.hpp"
#include "features/recording/reponses.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace recording;

namespace {

struct Cas {
    const char* donnees;
    const char* attendu;
};

}  // namespace

TEST(ReponseRecordStatus, DecodageEtReponse) {
    const Cas cas[] = {
        {R"({"outputActive":true,"outputPaused":false,"outputTimecode":"00:01:05.000","outputDuration":65000,"outputBytes":1048576})",
         R"({"actif":true,"octets":1048576,"duree":65000,"pause":false})"},
        {R"({"outputActive":true})", R"({"actif":true,"octets":0,"duree":0,"pause":false})"},
        {"{}", R"({"actif":false,"octets":0,"duree":0,"pause":false})"},
        // Flags pass as they came, even inconsistent ones.
        {R"({"outputActive":false,"outputPaused":true})", R"({"actif":false,"octets":0,"duree":0,"pause":true})"},
        {R"({"outputDuration":65000.5})", "! invalid type: floating point `65000.5`, expected u64"},
        {R"({"outputDuration":1.0})", "! invalid type: floating point `1.0`, expected u64"},
        {R"({"outputBytes":-1})", "! invalid value: integer `-1`, expected u64"},
        {R"({"outputActive":1})", "! invalid type: integer `1`, expected a boolean"},
        {R"({"outputPaused":null})", "! invalid type: null, expected a boolean"},
        {"null", "! invalid type: null, expected struct ReponseRecordStatus"},
        {"\"actif\"", R"(! invalid type: string "actif", expected struct ReponseRecordStatus)"},
    };
    const auto repondre = [](const ReponseRecordStatus& r) { return contrat::json_de(statut_record(r)); };
    for (const auto& c : cas) EXPECT_EQ(aides::repondre_depuis(decoder_record_status, repondre, c.donnees), c.attendu) << c.donnees;
}

TEST(ReponseProfileParameter, TexteOuVide) {
    const Cas cas[] = {
        {R"({"parameterValue":"mkv","defaultParameterValue":"mp4"})", R"("mkv")"},
        {R"({"parameterValue":null,"defaultParameterValue":null})", R"("")"},
        {"{}", R"("")"},
        {R"({"parameterValue":2500})", "! invalid type: integer `2500`, expected a string"},
        {"null", "! invalid type: null, expected struct ReponseProfileParameter"},
    };
    const auto repondre = [](const ReponseProfileParameter& r) { return Json(r.parameterValue.value_or("")); };
    for (const auto& c : cas) EXPECT_EQ(aides::repondre_depuis(decoder_profile_parameter, repondre, c.donnees), c.attendu) << c.donnees;
}

TEST(ReponseRecordDirectory, TexteOuVide) {
    const Cas cas[] = {
        {R"({"recordDirectory":"/home/u/Vidéos"})", R"("/home/u/Vidéos")"},
        {R"({"recordDirectory":""})", R"("")"},
        {R"({"recordDirectory":null})", R"("")"},
        {"{}", R"("")"},
        {R"({"recordDirectory":["a"]})", "! invalid type: sequence, expected a string"},
        {"7", "! invalid type: integer `7`, expected struct ReponseRecordDirectory"},
    };
    const auto repondre = [](const ReponseRecordDirectory& r) { return Json(r.recordDirectory.value_or("")); };
    for (const auto& c : cas) EXPECT_EQ(aides::repondre_depuis(decoder_record_directory, repondre, c.donnees), c.attendu) << c.donnees;
}

TEST(ReponseVersion, RequetesDisponibles) {
    auto r = decoder_version(Json::parse(R"({"obsVersion":"29.0.2","availableRequests":["GetVersion","StartRecord"]})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->availableRequests, (std::vector<std::string>{"GetVersion", "StartRecord"}));
    EXPECT_TRUE(decoder_version(Json::object())->availableRequests.empty());
    EXPECT_FALSE(decoder_version(Json::parse(R"({"availableRequests":[1]})")));
}
