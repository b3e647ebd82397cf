#include "features/ecran_attente/audio_obs.hpp"

#include <cstdint>

#include "lib/journal.hpp"
#include "obs/entrees.hpp"
#include "plateforme/minuscules.hpp"

namespace ecran_attente {

namespace {

std::string texte_de(const Json& item, const char* cle) {
    const auto valeur = item.find(cle);
    return valeur != item.end() && valeur->is_string() ? valeur->get<std::string>() : std::string();
}

// The scene's items in order (none when the reply holds no `sceneItems` array), or the request's error.
asio::awaitable<Resultat<Json>> items_scene(ObsClient& client) {
    auto envoi = envoyer_requete(client, "GetSceneItemList", Json{{"sceneName", scene_programme::NOM_SCENE_PROGRAMME}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    const Json& donnees = reponse->responseData.valeur();
    if (donnees.is_object()) {
        const auto items = donnees.find("sceneItems");
        if (items != donnees.end() && items->is_array()) co_return *items;
    }
    co_return Json::array();
}

// Switches each desktop-audio item but `epargne` on or off, in order; the first refusal ends it.
asio::awaitable<Resultat<void>> basculer_audio_bureau(ObsClient& client, const Json& items, bool actif,
                                                      std::string_view epargne) {
    for (const auto& item : items) {
        if (!item.is_object() || !est_audio_bureau(item)) continue;
        const auto nom = texte_de(item, "sourceName");
        if (!epargne.empty() && nom == epargne) continue;
        Json donnees = {{"sceneName", scene_programme::NOM_SCENE_PROGRAMME},
                        {"sceneItemId", scene_programme::id_item_reponse(item)},
                        {"sceneItemEnabled", actif}};
        auto envoi = envoyer_requete(client, "SetSceneItemEnabled", std::move(donnees));
        auto reponse = co_await std::move(envoi);
        if (!reponse) co_return echec(std::move(reponse.error()));
        if (actif) journal::info(cible, "[Écran d'attente] Audio du bureau '{}' réactivé", nom);
        else journal::info(cible, "[Écran d'attente] Audio du bureau '{}' désactivé", nom);
    }
    co_return Resultat<void>{};
}

}  // namespace

bool est_audio_bureau(const Json& item) {
    if (texte_de(item, "inputKind") != obs::genre_sortie_audio) return false;
    const auto nom = plateforme::minuscules(texte_de(item, "sourceName"));
    return nom.find("desktop") != std::string::npos || nom.find("bureau") != std::string::npos;
}

asio::awaitable<Resultat<std::string>> configurer_audio_ecran_attente(std::shared_ptr<ObsClient> client, double volume,
                                                               std::optional<std::string> source_id) {
    std::string source;
    // The page names the input once it knows it: the program's own input is then made sure of as well.
    if (source_id && !source_id->empty() && *source_id != nom_source_attente) {
        source = std::move(*source_id);
    } else {
        source = std::string(nom_source_attente);
        // The input stays in OBS after a waiting screen: the next one takes it back instead of failing to
        // create it again.
        const std::string scene(scene_programme::NOM_SCENE_PROGRAMME);
        auto preparation = obs::assurer_sortie_audio(*client, scene, source, obs::reglages_son_programme());
        auto issue = co_await std::move(preparation);
        if (!issue) co_return echec(std::move(issue.error()));
        if (*issue == obs::IssueSortieAudio::creee) {
            journal::info(cible, "[Écran d'attente] Création source audio '{}'", source);
        } else {
            journal::info(cible, "[Écran d'attente] Source audio '{}' déjà présente — réutilisée", source);
            if (*issue == obs::IssueSortieAudio::replacee) {
                journal::info(cible, "[Écran d'attente] Source audio '{}' absente de la scène '{}' — ajoutée", source, scene);
            }
        }
    }
    auto reglage = obs::regler_volume(*client, source, volume);
    auto borne = co_await std::move(reglage);
    if (!borne) co_return echec(std::move(borne.error()));

    auto lecture = items_scene(*client);
    auto items = co_await std::move(lecture);
    if (!items) co_return echec(std::move(items.error()));
    auto bascule = basculer_audio_bureau(*client, *items, false, source);
    auto bascule_faite = co_await std::move(bascule);
    if (!bascule_faite) co_return echec(std::move(bascule_faite.error()));

    journal::info(cible, "[Écran d'attente] Audio configuré : source='{}', volume={}", source, *borne);
    co_return source;
}

asio::awaitable<Resultat<void>> restaurer_audio_ecran_attente(std::shared_ptr<ObsClient> client) {
    auto lecture = items_scene(*client);
    auto items = co_await std::move(lecture);
    if (!items) co_return echec(std::move(items.error()));
    auto bascule = basculer_audio_bureau(*client, *items, true, {});
    auto bascule_faite = co_await std::move(bascule);
    if (!bascule_faite) co_return echec(std::move(bascule_faite.error()));
    journal::info(cible, "[Écran d'attente] Audio restauré");
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<std::vector<obs::EntreeListee>>> lister_sources_audio(std::shared_ptr<ObsClient> client) {
    auto liste = obs::entrees_du_genre(*client, std::string(obs::genre_sortie_audio));
    auto sources = co_await std::move(liste);
    if (!sources) co_return echec(std::move(sources.error()));
    journal::info(cible, "[Écran d'attente] {} source(s) audio de sortie trouvée(s)", sources->size());
    co_return std::move(*sources);
}

}  // namespace ecran_attente
