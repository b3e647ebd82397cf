#include "features/streaming/reponses.hpp"

#include "obs/client/lecture_json.hpp"
#include "obs/production.hpp"

namespace streaming {

namespace lecture = obs::lecture;
using lecture::ranger;

Resultat<ReponseStreamStatus> decoder_stream_status(const Json& valeur) {
    ReponseStreamStatus r;
    auto lu = lecture::parcourir(valeur, "ReponseStreamStatus", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "outputActive") return ranger(r.outputActive, lecture::booleen(v));
        if (cle == "outputBytes") return ranger(r.outputBytes, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputDuration") return ranger(r.outputDuration, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputCongestion") return ranger(r.outputCongestion, lecture::flottant_f32(v));
        if (cle == "outputReconnecting") return ranger(r.outputReconnecting, lecture::booleen(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseStats> decoder_stats(const Json& valeur) {
    ReponseStats r;
    auto lu = lecture::parcourir(valeur, "ReponseStats", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "cpuUsage") return ranger(r.cpuUsage, lecture::flottant_f64(v));
        if (cle == "activeFps") return ranger(r.activeFps, lecture::flottant_f64(v));
        if (cle == "averageFrameRenderTime") return ranger(r.averageFrameRenderTime, lecture::flottant_f64(v));
        if (cle == "renderSkippedFrames") return ranger(r.renderSkippedFrames, lecture::non_signe<std::uint64_t>(v));
        if (cle == "renderTotalFrames") return ranger(r.renderTotalFrames, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputSkippedFrames") return ranger(r.outputSkippedFrames, lecture::non_signe<std::uint64_t>(v));
        if (cle == "outputTotalFrames") return ranger(r.outputTotalFrames, lecture::non_signe<std::uint64_t>(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseStreamServiceSettings> decoder_stream_service_settings(const Json& valeur) {
    ReponseStreamServiceSettings r;
    auto lu = lecture::parcourir(valeur, "ReponseStreamServiceSettings",
                                 [&](const std::string& cle, const Json& v) -> Resultat<void> {
                                     if (cle == "streamServiceType") return ranger(r.streamServiceType, lecture::texte_ou_null(v));
                                     if (cle == "streamServiceSettings") r.streamServiceSettings = v;
                                     return {};
                                 });
    if (!lu) return echec(std::move(lu.error()));
    return r;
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

Json vers_json(const StatutStream& statut) {
    Json json = Json::object();
    json["actif"] = statut.actif;
    json["octets"] = statut.octets;
    json["duree"] = statut.duree;
    json["congestion"] = production::nombre_f32(statut.congestion);
    json["reconnect"] = statut.reconnect;
    return json;
}

Json vers_json(const StatistiquesStream& s) {
    Json json = Json::object();
    json["cpu"] = s.cpu;
    json["fps"] = s.fps;
    json["tempsRendu"] = s.tempsRendu;
    json["framesRenduSautees"] = s.framesRenduSautees;
    json["framesRenduTotal"] = s.framesRenduTotal;
    json["framesSortieSautees"] = s.framesSortieSautees;
    json["framesSortieTotal"] = s.framesSortieTotal;
    json["streamActif"] = s.streamActif;
    json["streamOctets"] = s.streamOctets;
    json["streamDuree"] = s.streamDuree;
    json["streamCongestion"] = production::nombre_f32(s.streamCongestion);
    json["streamReconnect"] = s.streamReconnect;
    return json;
}

Json vers_json(ConfigStream config) {
    Json json = Json::object();
    json["typeService"] = std::move(config.typeService);
    json["parametres"] = std::move(config.parametres);
    return json;
}

}  // namespace streaming
