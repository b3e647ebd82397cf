#pragma once
// What OBS answers about a scene's items and a source's screenshot, and what the page receives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace sources {

// One element of `sceneItems`.
struct SourceScene {
    std::string sourceName;  // null does not fit
    std::optional<std::string> inputKind;
    std::int64_t sceneItemId = 0;  // read, not passed on
    std::uint32_t sceneItemIndex = 0;
};

// The `responseData` of "GetSceneItemList".
struct ReponseSceneItems {
    std::vector<SourceScene> sceneItems;
};

// The `responseData` of "GetSourceScreenshot".
struct ReponseScreenshot {
    std::string imageData;  // null does not fit
};

// One element of the answer of obs_lister_sources_scene.
struct EntreeSource {
    std::string nom;
    std::string typeSource;  // "" when OBS gave no kind
    std::uint32_t index = 0;
};
BOOST_DESCRIBE_STRUCT(EntreeSource, (), (nom, typeSource, index))

Resultat<ReponseSceneItems> decoder_scene_items(const Json& valeur);
Resultat<ReponseScreenshot> decoder_screenshot(const Json& valeur);

// One entry per scene item, in OBS's order: no sorting, no filtering, no removal of duplicates.
std::vector<EntreeSource> entrees_sources(ReponseSceneItems reponse);

}  // namespace sources
