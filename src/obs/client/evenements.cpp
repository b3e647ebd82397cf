#include "obs/client/evenements.hpp"

#include "hote/app_handle.hpp"
#include "lib/journal.hpp"
#include "obs/client/messages.hpp"
#include "obs/client/textes.hpp"

namespace obs {

namespace {

using textes::cible;


}  // namespace

void traiter_evenement_obs(AppHandle& app, Json&& d) {
    auto evenement = decoder_evenement(Json(d));
    if (!evenement) {
        journal::attention(cible, "[OBS] Événement illisible : {}", json_compact(d));
        return;
    }
    const std::string& type = evenement->eventType;
    const Json& donnees = evenement->eventData;
    journal::info(cible, "[OBS] Événement reçu : {}", type);

    if (type == "CurrentProgramSceneChanged") {
        auto scene = decoder_scene_change(donnees);
        if (!scene) {
            journal::attention(cible, "[OBS] CurrentProgramSceneChanged : données illisibles : {}", json_compact(donnees));
            return;
        }
        journal::info(cible, "[OBS] Changement scène → {}", scene->sceneName);
        emettre(app, evenement_scene_change, SceneChange{scene->sceneName});
        journal::info(cible, "Scène active : {}", scene->sceneName);
    } else if (type == "SceneListChanged") {
        emettre(app, evenement_scenes_modifiees, ScenesModifiees{});
    } else if (type == "CurrentProfileChanged") {
        const Json* nom = donnees.is_object() && donnees.contains("profileName") ? &donnees["profileName"] : nullptr;
        if (!nom || !nom->is_string()) {
            journal::attention(cible, "[OBS] CurrentProfileChanged : données illisibles : {}", json_compact(donnees));
            return;
        }
        journal::info(cible, "[OBS] Profil actif → {}", nom->get<std::string>());
        emettre(app, evenement_profil_change, ProfilChange{nom->get<std::string>()});
    } else if (type == "StreamStateChanged") {
        auto etat = decoder_stream_state(donnees);
        if (!etat) {
            journal::attention(cible, "[OBS] StreamStateChanged : données illisibles : {}", json_compact(donnees));
            return;
        }
        journal::info(cible, "[OBS] Stream state → actif={}, etat={}, duree={}s", etat->outputActive, etat->outputState,
                      etat->outputDuration);
        emettre(app, evenement_stream_change,
                StreamChange{etat->outputActive, etat->outputDuration, etat->outputState, etat->outputBytes});
    } else if (type == "RecordStateChanged") {
        auto etat = decoder_record_state(donnees);
        if (!etat) {
            journal::attention(cible, "[OBS] RecordStateChanged : données illisibles : {}", json_compact(donnees));
            return;
        }
        journal::info(cible, "[OBS] Record state → actif={}, etat={}, chemin={}", etat->outputActive,
                      etat->outputState, etat->outputPath);
        emettre(app, evenement_record_change, RecordChange{etat->outputActive, etat->outputPath, etat->outputDuration,
                                                           etat->outputState, etat->outputBytes});
    } else {
        journal::debug(cible, "Événement {} ignoré", type);
    }
}

}  // namespace obs
