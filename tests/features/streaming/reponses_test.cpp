// The replies of GetStreamStatus, GetStats and GetStreamServiceSettings and the page's three records.

#include <gtest/gtest.h>

#include "features/production/production_commun.hpp"
#include "features/streaming/reponses.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace streaming;

namespace {

struct Cas {
    const char* donnees;
    const char* attendu;
};

}  // namespace

TEST(ReponseStreamStatus, DecodageEtReponse) {
    const Cas cas[] = {
        {R"({"outputActive":true,"outputReconnecting":false,"outputTimecode":"00:00:05.000","outputDuration":5000,"outputCongestion":0.125,"outputBytes":625000,"outputSkippedFrames":0,"outputTotalFrames":150})",
         R"({"actif":true,"octets":625000,"duree":5000,"congestion":0.125,"reconnect":false})"},
        // Single precision, written with its shortest digits.
        {R"({"outputCongestion":0.1})", R"({"actif":false,"octets":0,"duree":0,"congestion":0.1,"reconnect":false})"},
        {R"({"outputCongestion":0.30000001192092896})", R"({"actif":false,"octets":0,"duree":0,"congestion":0.3,"reconnect":false})"},
        {R"({"outputCongestion":1})", R"({"actif":false,"octets":0,"duree":0,"congestion":1.0,"reconnect":false})"},
        {R"({"outputCongestion":-0.5})", R"({"actif":false,"octets":0,"duree":0,"congestion":-0.5,"reconnect":false})"},
        {R"({"outputActive":true})", R"({"actif":true,"octets":0,"duree":0,"congestion":0.0,"reconnect":false})"},
        {R"({"outputReconnecting":true,"extra":{"a":[1]}})", R"({"actif":false,"octets":0,"duree":0,"congestion":0.0,"reconnect":true})"},
        {R"({"outputBytes":12.5})", "! invalid type: floating point `12.5`, expected u64"},
        {R"({"outputBytes":-3})", "! invalid value: integer `-3`, expected u64"},
        {R"({"outputDuration":"5000"})", R"(! invalid type: string "5000", expected u64)"},
        {R"({"outputCongestion":"0.1"})", R"(! invalid type: string "0.1", expected f32)"},
        {R"({"outputReconnecting":"non"})", R"(! invalid type: string "non", expected a boolean)"},
        {"null", "! invalid type: null, expected struct ReponseStreamStatus"},
    };
    const auto repondre = [](const ReponseStreamStatus& r) { return contrat::json_de(statut_stream(r)); };
    for (const auto& c : cas) EXPECT_EQ(aides::repondre_depuis(decoder_stream_status, repondre, c.donnees), c.attendu) << c.donnees;
}

TEST(ReponseStats, Decodage) {
    auto stats = decoder_stats(Json::parse(
        R"({"cpuUsage":3,"memoryUsage":200.5,"activeFps":30.000000300000007,"averageFrameRenderTime":0.6,"renderSkippedFrames":2,"renderTotalFrames":900,"outputSkippedFrames":1,"outputTotalFrames":899,"webSocketSessionIncomingMessages":4})"));
    ASSERT_TRUE(stats) << stats.error();
    EXPECT_EQ(stats->cpuUsage, 3.0);
    EXPECT_EQ(stats->activeFps, 30.000000300000007);
    EXPECT_EQ(stats->renderTotalFrames, 900u);
    EXPECT_EQ(stats->outputSkippedFrames, 1u);

    const Cas erreurs[] = {
        {R"({"renderTotalFrames":900.5})", "invalid type: floating point `900.5`, expected u64"},
        {R"({"outputSkippedFrames":-1})", "invalid value: integer `-1`, expected u64"},
        {R"({"cpuUsage":"3"})", R"(invalid type: string "3", expected f64)"},
        {R"({"activeFps":null})", "invalid type: null, expected f64"},
        {"[]", "invalid type: sequence, expected struct ReponseStats"},
    };
    for (const auto& c : erreurs) EXPECT_EQ(decoder_stats(Json::parse(c.donnees)).error(), c.attendu) << c.donnees;
    // Negative and integer figures are numbers like any other.
    EXPECT_EQ(decoder_stats(Json::parse(R"({"averageFrameRenderTime":-1})"))->averageFrameRenderTime, -1.0);
}

TEST(StatistiquesStream, ClesDansLOrdre) {
    ReponseStats stats{12.5, 60, 0.75, 1, 3600, 2, 3599};
    ReponseStreamStatus statut{true, 625000, 5000, 0.1f, false};
    EXPECT_EQ(contrat::json_de(statistiques_stream(stats, statut)).dump(),
              R"({"cpu":12.5,"fps":60.0,"tempsRendu":0.75,"framesRenduSautees":1,"framesRenduTotal":3600,)"
              R"("framesSortieSautees":2,"framesSortieTotal":3599,"streamActif":true,"streamOctets":625000,)"
              R"("streamDuree":5000,"streamCongestion":0.1,"streamReconnect":false})");
}

TEST(ReponseStreamServiceSettings, DecodageEtReponse) {
    const Cas cas[] = {
        {R"({"streamServiceType":"rtmp_common","streamServiceSettings":{"service":"Twitch","server":"auto","key":"k"}})",
         R"({"typeService":"rtmp_common","parametres":{"service":"Twitch","server":"auto","key":"k"}})"},
        {R"({"streamServiceSettings":{"server":"rtmp://h/app"}})", R"({"typeService":"","parametres":{"server":"rtmp://h/app"}})"},
        {R"({"streamServiceType":null})", R"({"typeService":"","parametres":null})"},
        {"{}", R"({"typeService":"","parametres":null})"},
        // Any value of the settings passes as it came.
        {R"({"streamServiceType":"x","streamServiceSettings":[1,"a"]})", R"({"typeService":"x","parametres":[1,"a"]})"},
        {R"({"streamServiceType":5})", "! invalid type: integer `5`, expected a string"},
        {"null", "! invalid type: null, expected struct ReponseStreamServiceSettings"},
    };
    const auto repondre = [](ReponseStreamServiceSettings r) { return contrat::json_de(config_stream(std::move(r))); };
    for (const auto& c : cas) {
        EXPECT_EQ(aides::repondre_depuis(decoder_stream_service_settings, repondre, c.donnees), c.attendu) << c.donnees;
    }
}
