#pragma once
// OBS's events that the page follows, turned into page events:
//   CurrentProgramSceneChanged → "obs:scene-change" {nomScene}
//   SceneListChanged           → "obs:scenes-modifiees" {}
//   CurrentProfileChanged      → "obs:profil-change" {nomProfil}
//   StreamStateChanged         → "obs:stream-change" {actif, duree, etat, octets}
//   RecordStateChanged         → "obs:record-change" {actif, chemin, duree, etat, octets}
// Payload keys in ascending order, all present. Other events are ignored; data that does not decode is
// logged and skipped. Never waits, so events reach the page in OBS's order.

#include "hote/app_handle.hpp"
#include "lib/json.hpp"

namespace obs {

void traiter_evenement_obs(AppHandle& app, Json&& d);

}  // namespace obs
