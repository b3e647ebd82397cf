#include "features/sources/reponses.hpp"

#include "obs/client/lecture_json.hpp"

namespace sources {

namespace lecture = obs::lecture;
using lecture::ranger;

namespace {

Resultat<SourceScene> decoder_source_scene(const Json& valeur) {
    SourceScene s;
    auto lu = lecture::parcourir(valeur, "SourceScene", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "sourceName") return ranger(s.sourceName, lecture::texte(v));
        if (cle == "inputKind") return ranger(s.inputKind, lecture::texte_ou_null(v));
        if (cle == "sceneItemId") return ranger(s.sceneItemId, lecture::entier_i64(v));
        if (cle == "sceneItemIndex") return ranger(s.sceneItemIndex, lecture::non_signe<std::uint32_t>(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return s;
}

}  // namespace

Resultat<ReponseSceneItems> decoder_scene_items(const Json& valeur) {
    ReponseSceneItems r;
    auto lu = lecture::parcourir(valeur, "ReponseSceneItems", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "sceneItems") return ranger(r.sceneItems, lecture::liste<SourceScene>(v, decoder_source_scene));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

Resultat<ReponseScreenshot> decoder_screenshot(const Json& valeur) {
    ReponseScreenshot r;
    auto lu = lecture::parcourir(valeur, "ReponseScreenshot", [&](const std::string& cle, const Json& v) -> Resultat<void> {
        if (cle == "imageData") return ranger(r.imageData, lecture::texte(v));
        return {};
    });
    if (!lu) return echec(std::move(lu.error()));
    return r;
}

std::vector<EntreeSource> entrees_sources(ReponseSceneItems reponse) {
    std::vector<EntreeSource> entrees;
    entrees.reserve(reponse.sceneItems.size());
    for (auto& item : reponse.sceneItems) {
        entrees.push_back({std::move(item.sourceName), item.inputKind.value_or(""), item.sceneItemIndex});
    }
    return entrees;
}

Json vers_json(const std::vector<EntreeSource>& entrees) {
    Json tableau = Json::array();
    for (const auto& entree : entrees) {
        Json json = Json::object();
        json["nom"] = entree.nom;
        json["typeSource"] = entree.typeSource;
        json["index"] = entree.index;
        tableau.push_back(std::move(json));
    }
    return tableau;
}

}  // namespace sources
