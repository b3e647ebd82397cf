#include "features/streaming/reponses.hpp"

#include "lib/lecture_json.hpp"

namespace streaming {

using namespace lecture_json;

namespace {

constexpr Champ champs_stream_status[] = {{"outputActive", Genre::booleen, Presence::facultative},
                                          {"outputBytes", Genre::u64, Presence::facultative},
                                          {"outputDuration", Genre::u64, Presence::facultative},
                                          {"outputCongestion", Genre::f32, Presence::facultative},
                                          {"outputReconnecting", Genre::booleen, Presence::facultative}};
constexpr Schema stream_status{"ReponseStreamStatus", champs_stream_status, Forme::objet};

constexpr Champ champs_stats[] = {{"cpuUsage", Genre::f64, Presence::facultative},
                                  {"activeFps", Genre::f64, Presence::facultative},
                                  {"averageFrameRenderTime", Genre::f64, Presence::facultative},
                                  {"renderSkippedFrames", Genre::u64, Presence::facultative},
                                  {"renderTotalFrames", Genre::u64, Presence::facultative},
                                  {"outputSkippedFrames", Genre::u64, Presence::facultative},
                                  {"outputTotalFrames", Genre::u64, Presence::facultative}};
constexpr Schema stats{"ReponseStats", champs_stats, Forme::objet};

constexpr Champ champs_service_settings[] = {{"streamServiceType", Genre::texte, Presence::nul_ou_absent},
                                             {"streamServiceSettings", Genre::valeur, Presence::facultative}};
constexpr Schema service_settings{"ReponseStreamServiceSettings", champs_service_settings, Forme::objet};

}  // namespace

Resultat<ReponseStreamStatus> decoder_stream_status(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, stream_status);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseStreamStatus{prendre<bool>(*lu, "outputActive"), prendre<std::uint64_t>(*lu, "outputBytes"),
                               prendre<std::uint64_t>(*lu, "outputDuration"),
                               static_cast<float>(prendre<double>(*lu, "outputCongestion")),
                               prendre<bool>(*lu, "outputReconnecting")};
}

Resultat<ReponseStats> decoder_stats(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, stats);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseStats{prendre<double>(*lu, "cpuUsage"),
                        prendre<double>(*lu, "activeFps"),
                        prendre<double>(*lu, "averageFrameRenderTime"),
                        prendre<std::uint64_t>(*lu, "renderSkippedFrames"),
                        prendre<std::uint64_t>(*lu, "renderTotalFrames"),
                        prendre<std::uint64_t>(*lu, "outputSkippedFrames"),
                        prendre<std::uint64_t>(*lu, "outputTotalFrames")};
}

Resultat<ReponseStreamServiceSettings> decoder_stream_service_settings(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, service_settings);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseStreamServiceSettings{prendre<std::optional<std::string>>(*lu, "streamServiceType"),
                                        prendre<Json>(*lu, "streamServiceSettings")};
}

StatutStream statut_stream(const ReponseStreamStatus& s) {
    return {s.outputActive, s.outputBytes, s.outputDuration, s.outputCongestion, s.outputReconnecting};
}

StatistiquesStream statistiques_stream(const ReponseStats& stats, const ReponseStreamStatus& s) {
    return {stats.cpuUsage,          stats.activeFps,         stats.averageFrameRenderTime,
            stats.renderSkippedFrames, stats.renderTotalFrames, stats.outputSkippedFrames,
            stats.outputTotalFrames, s.outputActive,           s.outputBytes,
            s.outputDuration,        s.outputCongestion,       s.outputReconnecting};
}

ConfigStream config_stream(ReponseStreamServiceSettings r) {
    return {r.streamServiceType.value_or(""), std::move(r.streamServiceSettings)};
}

}  // namespace streaming
