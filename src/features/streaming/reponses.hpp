#pragma once
// What OBS answers about its stream output, its performance and its stream service, and what the page
// receives. The service settings hold the stream key: they are never written to the log.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace streaming {

// The `responseData` of "GetStreamStatus".
struct ReponseStreamStatus {
    bool outputActive = false;
    std::uint64_t outputBytes = 0;
    std::uint64_t outputDuration = 0;  // milliseconds
    float outputCongestion = 0;        // a fraction from 0 to 1
    bool outputReconnecting = false;
};

// The `responseData` of "GetStats".
struct ReponseStats {
    double cpuUsage = 0;  // percent
    double activeFps = 0;
    double averageFrameRenderTime = 0;  // milliseconds
    std::uint64_t renderSkippedFrames = 0;
    std::uint64_t renderTotalFrames = 0;
    std::uint64_t outputSkippedFrames = 0;
    std::uint64_t outputTotalFrames = 0;
};

// The `responseData` of "GetStreamServiceSettings".
struct ReponseStreamServiceSettings {
    std::optional<std::string> streamServiceType;
    Json streamServiceSettings;  // any value, null when OBS sent none
};

// The answer of obs_statut_stream.
struct StatutStream {
    bool actif = false;
    std::uint64_t octets = 0;
    std::uint64_t duree = 0;  // milliseconds
    float congestion = 0;
    bool reconnect = false;
};
BOOST_DESCRIBE_STRUCT(StatutStream, (), (actif, octets, duree, congestion, reconnect))

// The answer of obs_stats_stream: OBS's figures, then the stream's status, read one after the other.
struct StatistiquesStream {
    double cpu = 0;
    double fps = 0;
    double tempsRendu = 0;
    std::uint64_t framesRenduSautees = 0;
    std::uint64_t framesRenduTotal = 0;
    std::uint64_t framesSortieSautees = 0;
    std::uint64_t framesSortieTotal = 0;
    bool streamActif = false;
    std::uint64_t streamOctets = 0;
    std::uint64_t streamDuree = 0;
    float streamCongestion = 0;
    bool streamReconnect = false;
};
BOOST_DESCRIBE_STRUCT(StatistiquesStream, (),
                      (cpu, fps, tempsRendu, framesRenduSautees, framesRenduTotal, framesSortieSautees,
                       framesSortieTotal, streamActif, streamOctets, streamDuree, streamCongestion, streamReconnect))

// The answer of obs_lire_config_stream.
struct ConfigStream {
    std::string typeService;  // "" when OBS named none
    Json parametres;          // OBS's settings as they came, stream key included
};
BOOST_DESCRIBE_STRUCT(ConfigStream, (), (typeService, parametres))

Resultat<ReponseStreamStatus> decoder_stream_status(const Json& valeur);
Resultat<ReponseStats> decoder_stats(const Json& valeur);
Resultat<ReponseStreamServiceSettings> decoder_stream_service_settings(const Json& valeur);

StatutStream statut_stream(const ReponseStreamStatus& statut);
StatistiquesStream statistiques_stream(const ReponseStats& stats, const ReponseStreamStatus& statut);
ConfigStream config_stream(ReponseStreamServiceSettings reponse);

}  // namespace streaming
