// The replies of GetSceneItemList and GetSourceScreenshot.

#include <gtest/gtest.h>

#include "features/production/production_commun.hpp"
#include "features/sources/reponses.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace sources;

namespace {

struct Cas {
    const char* donnees;
    const char* attendu;
};

std::string lister(std::string_view donnees) {
    return aides::repondre_depuis(
        decoder_scene_items, [](ReponseSceneItems r) { return contrat::json_de(entrees_sources(std::move(r))); },
        donnees);
}

}  // namespace

TEST(ReponseSceneItems, DecodageEtReponse) {
    const Cas cas[] = {
        {R"({"sceneItems":[{"inputKind":"browser_source","isGroup":null,"sceneItemEnabled":true,"sceneItemId":1,"sceneItemIndex":0,"sceneItemTransform":{},"sourceName":"QIV","sourceType":"OBS_SOURCE_TYPE_INPUT"},{"inputKind":"v4l2_input","sceneItemId":2,"sceneItemIndex":1,"sourceName":"Cam"}]})",
         R"([{"nom":"QIV","typeSource":"browser_source","index":0},{"nom":"Cam","typeSource":"v4l2_input","index":1}])"},
        {R"({"sceneItems":[]})", "[]"},
        {"{}", "[]"},
        // A scene (no kind), an absent kind, an absent index; OBS's order kept, duplicates kept.
        {R"({"sceneItems":[{"sourceName":"S","inputKind":null,"sceneItemIndex":3},{"sourceName":"S","sceneItemIndex":1},{"sourceName":"T"}]})",
         R"([{"nom":"S","typeSource":"","index":3},{"nom":"S","typeSource":"","index":1},{"nom":"T","typeSource":"","index":0}])"},
        {R"({"sceneItems":[{}]})", R"([{"nom":"","typeSource":"","index":0}])"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":4294967295,"sceneItemId":-9223372036854775808}]})",
         R"([{"nom":"A","typeSource":"","index":4294967295}])"},
        // One element that does not fit fails the whole list.
        {R"({"sceneItems":[{"sourceName":"A"},{"sourceName":null}]})", "! invalid type: null, expected a string"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":-1}]})", "! invalid value: integer `-1`, expected u32"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":1.5}]})", "! invalid type: floating point `1.5`, expected u32"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":4294967296}]})", "! invalid value: integer `4294967296`, expected u32"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":"0"}]})", R"(! invalid type: string "0", expected u32)"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemId":2.5}]})", "! invalid type: floating point `2.5`, expected i64"},
        {R"({"sceneItems":[{"sourceName":"A","sceneItemId":9223372036854775808}]})",
         "! invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"sceneItems":[{"sourceName":"A","inputKind":4}]})", "! invalid type: integer `4`, expected a string"},
        {R"({"sceneItems":[3]})", "! invalid type: integer `3`, expected struct SourceScene"},
        {R"({"sceneItems":{}})", "! invalid type: map, expected a sequence"},
        {"null", "! invalid type: null, expected struct ReponseSceneItems"},
    };
    for (const auto& c : cas) EXPECT_EQ(lister(c.donnees), c.attendu) << c.donnees;
}

TEST(ReponseScreenshot, ImageTelleQuelle) {
    EXPECT_EQ(decoder_screenshot(Json::parse(R"({"imageData":"data:image/png;base64,iVBO"})"))->imageData,
              "data:image/png;base64,iVBO");
    EXPECT_EQ(decoder_screenshot(Json::parse(R"({"imageData":"iVBO"})"))->imageData, "iVBO");
    EXPECT_EQ(decoder_screenshot(Json::object())->imageData, "");
    EXPECT_EQ(decoder_screenshot(Json::parse(R"({"imageData":null})")).error(), "invalid type: null, expected a string");
    EXPECT_EQ(decoder_screenshot(Json(nullptr)).error(), "invalid type: null, expected struct ReponseScreenshot");
}
