#include "features/sources/reponses.hpp"

#include "lib/lecture_json.hpp"

namespace sources {

using namespace lecture_json;

namespace {

constexpr Champ champs_source_scene[] = {{"sourceName", Genre::texte, Presence::facultative},
                                         {"inputKind", Genre::texte, Presence::nul_ou_absent},
                                         {"sceneItemId", Genre::i64, Presence::facultative},
                                         {"sceneItemIndex", Genre::u32, Presence::facultative}};
constexpr Schema source_scene{"SourceScene", champs_source_scene, Forme::objet};

constexpr Champ champs_scene_items[] = {{"sceneItems", Genre::liste, Presence::facultative, &source_scene}};
constexpr Schema scene_items{"ReponseSceneItems", champs_scene_items, Forme::objet};

constexpr Champ champs_screenshot[] = {{"imageData", Genre::texte, Presence::facultative}};
constexpr Schema screenshot{"ReponseScreenshot", champs_screenshot, Forme::objet};

}  // namespace

Resultat<ReponseSceneItems> decoder_scene_items(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, scene_items);
    if (!lu) return echec(std::move(lu.error()));
    ReponseSceneItems r;
    for (auto& item : prendre<Json>(*lu, "sceneItems", Json::array())) {
        r.sceneItems.push_back({prendre<std::string>(item, "sourceName"),
                                prendre<std::optional<std::string>>(item, "inputKind"),
                                prendre<std::int64_t>(item, "sceneItemId"), prendre<std::uint32_t>(item, "sceneItemIndex")});
    }
    return r;
}

Resultat<ReponseScreenshot> decoder_screenshot(const Json& valeur) {
    auto lu = lecture_json::lire_enregistrement(valeur, screenshot);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseScreenshot{prendre<std::string>(*lu, "imageData")};
}

std::vector<EntreeSource> entrees_sources(ReponseSceneItems reponse) {
    std::vector<EntreeSource> entrees;
    entrees.reserve(reponse.sceneItems.size());
    for (auto& item : reponse.sceneItems) {
        entrees.push_back({std::move(item.sourceName), item.inputKind.value_or(""), item.sceneItemIndex});
    }
    return entrees;
}

}  // namespace sources
