#pragma once
// OBS's events that the page follows, turned into page events:
//   CurrentProgramSceneChanged → "obs:scene-change" {nomScene}
//   SceneListChanged           → "obs:scenes-modifiees" {}
//   CurrentProfileChanged      → "obs:profil-change" {nomProfil}
//   StreamStateChanged         → "obs:stream-change" {actif, duree, etat, octets}
//   RecordStateChanged         → "obs:record-change" {actif, chemin, duree, etat, octets}
// Payload keys in ascending order, all present. Other events are ignored; data that does not decode is
// logged and skipped. Never waits, so events reach the page in OBS's order.
// The connection's own state reaches the page as "obs:connexion" {etat, erreur}.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

class AppHandle;

namespace obs {

enum class EtatObs { en_cours, connecte, erreur, deconnecte };
BOOST_DESCRIBE_ENUM(EtatObs, en_cours, connecte, erreur, deconnecte)

// `erreur` holds the reason only when `etat` is "erreur".
struct EtatConnexionObs {
    EtatObs etat = EtatObs::deconnecte;
    std::optional<std::string> erreur;
};
BOOST_DESCRIBE_STRUCT(EtatConnexionObs, (), (etat, erreur))

struct SceneChange {
    std::string nomScene;
};
BOOST_DESCRIBE_STRUCT(SceneChange, (), (nomScene))

struct ScenesModifiees {};
BOOST_DESCRIBE_STRUCT(ScenesModifiees, (), ())

struct ProfilChange {
    std::string nomProfil;
};
BOOST_DESCRIBE_STRUCT(ProfilChange, (), (nomProfil))

// `etat` is OBS's output state name ("OBS_WEBSOCKET_OUTPUT_STARTED"…); counts are 0 when OBS sent none.
struct StreamChange {
    bool actif = false;
    std::uint64_t duree = 0;
    std::string etat;
    std::uint64_t octets = 0;
};
BOOST_DESCRIBE_STRUCT(StreamChange, (), (actif, duree, etat, octets))

struct RecordChange {
    bool actif = false;
    std::string chemin;
    std::uint64_t duree = 0;
    std::string etat;
    std::uint64_t octets = 0;
};
BOOST_DESCRIBE_STRUCT(RecordChange, (), (actif, chemin, duree, etat, octets))

inline constexpr contrat::Evenement<EtatConnexionObs> evenement_connexion{"obs:connexion"};
inline constexpr contrat::Evenement<SceneChange> evenement_scene_change{"obs:scene-change"};
inline constexpr contrat::Evenement<ScenesModifiees> evenement_scenes_modifiees{"obs:scenes-modifiees"};
inline constexpr contrat::Evenement<ProfilChange> evenement_profil_change{"obs:profil-change"};
inline constexpr contrat::Evenement<StreamChange> evenement_stream_change{"obs:stream-change"};
inline constexpr contrat::Evenement<RecordChange> evenement_record_change{"obs:record-change"};

void traiter_evenement_obs(AppHandle& app, Json&& d);

}  // namespace obs

template <>
struct contrat::TextesJson<obs::EtatObs> {
    static constexpr std::string_view textes[] = {"en-cours", "connecte", "erreur", "deconnecte"};
};
