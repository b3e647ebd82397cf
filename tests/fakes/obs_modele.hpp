#pragma once
// A small OBS behind the loopback obs-websocket fake: scenes, inputs with their kind, settings and volume,
// scene items with ids, order and enabled state, the canvas, and the refusals a real OBS gives (codes 600,
// 601, 605), so that the program's scene and audio inputs can be built, repaired and filled run after run.
// A test can refuse any request type (every time, or only its n-th call), and reads back the state and the
// requests in order.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/serveur_obs_factice.hpp"
#include "lib/json.hpp"

namespace aides {

class ObsModele {
public:
    struct Entree {
        std::string kind;
        Json reglages = Json::object();
    };
    struct Item {
        std::string source;
        std::int64_t id = 0;
        bool actif = true;
    };

    ObsModele() {
        scenes_.push_back("Scène");
        items_["Scène"];
    }

    ActionFactice repondre(const std::string& type, const Json& d) {
        std::lock_guard verrou(mutex_);
        requetes_.push_back({type, d});
        if (auto it = refus_.find(type); it != refus_.end()) return it->second;
        if (auto it = refus_nieme_.find(type); it != refus_nieme_.end() && --it->second.first == 0) {
            auto action = it->second.second;
            refus_nieme_.erase(it);
            return action;
        }
        if (type == "GetVideoSettings") {
            Json r = Json::object();
            if (largeur_) r["baseWidth"] = *largeur_;
            if (hauteur_) r["baseHeight"] = *hauteur_;
            return ok(r);
        }
        if (type == "GetSceneList") {
            Json scenes = Json::array();
            for (std::size_t i = 0; i < scenes_.size(); ++i) scenes.push_back({{"sceneName", scenes_[i]}, {"sceneIndex", i}});
            return ok({{"currentProgramSceneName", scenes_.front()}, {"scenes", scenes}});
        }
        if (type == "CreateScene") {
            const std::string nom = d["sceneName"];
            if (existe(nom)) return refus(601, "A source already exists by that scene name.");
            scenes_.push_back(nom);
            items_[nom];
            return ok(nullptr);
        }
        if (type == "GetInputList") {
            Json entrees = Json::array();
            for (const auto& [nom, e] : entrees_) {
                if (d.contains("inputKind") && d["inputKind"] != e.kind) continue;
                entrees.push_back({{"inputKind", e.kind}, {"inputName", nom}, {"unversionedInputKind", e.kind}});
            }
            return ok({{"inputs", entrees}});
        }
        if (type == "GetInputKindList") {
            Json kinds = Json::array();
            for (const auto& k : kinds_) kinds.push_back(k);
            return ok({{"inputKinds", kinds}});
        }
        if (type == "GetInputSettings") {
            auto it = entrees_.find(d["inputName"]);
            if (it == entrees_.end()) return refus(600, "No source was found by the name of `inputName`.");
            return ok({{"inputKind", it->second.kind}, {"inputSettings", it->second.reglages}});
        }
        if (type == "SetInputSettings") {
            auto it = entrees_.find(d["inputName"]);
            if (it == entrees_.end()) return refus(600, "No source was found by the name of `inputName`.");
            if (d.value("overlay", true)) it->second.reglages.update(d["inputSettings"]);
            else it->second.reglages = d["inputSettings"];
            return ok(nullptr);
        }
        if (type == "RemoveInput") {
            const std::string nom = d["inputName"];
            if (!entrees_.contains(nom)) return refus(600, "No source was found by the name of `inputName`.");
            entrees_.erase(nom);
            volumes_.erase(nom);
            for (auto& [scene, items] : items_) std::erase_if(items, [&](const Item& i) { return i.source == nom; });
            return ok(nullptr);
        }
        if (type == "SetInputVolume") {
            const std::string nom = d["inputName"];
            if (!entrees_.contains(nom)) return refus(600, "No source was found by the name of `" + nom + "`.");
            volumes_[nom] = d["inputVolumeMul"];
            return ok(nullptr);
        }
        if (type == "CreateInput") {
            const std::string scene = d["sceneName"];
            const std::string nom = d["inputName"];
            if (!items_.contains(scene)) return refus(600, "No source was found by the name of `" + scene + "`.");
            if (existe(nom)) return refus(601, "A source already exists by that input name.");
            if (!kinds_.contains(d["inputKind"])) {
                return refus(605, "Your specified input kind is not supported by OBS. Check that your specified kind is "
                                  "properly versioned and that any necessary plugins are loaded.");
            }
            entrees_[nom] = {d["inputKind"], d.value("inputSettings", Json::object())};
            items_[scene].push_back({nom, ++dernier_id_});
            return ok({{"sceneItemId", dernier_id_}});
        }
        if (type == "CreateSceneItem") {
            const std::string scene = d["sceneName"];
            if (!items_.contains(scene) || !entrees_.contains(d["sourceName"])) return refus(600, "introuvable");
            items_[scene].push_back({d["sourceName"], ++dernier_id_});
            return ok({{"sceneItemId", dernier_id_}});
        }
        if (type == "GetSceneItemList") {
            const std::string scene = d["sceneName"];
            auto it = items_.find(scene);
            if (it == items_.end()) return refus(600, "No source was found by the name of `" + scene + "`.");
            Json liste = Json::array();
            // OBS lists the bottom item first.
            for (std::size_t i = 0; i < it->second.size(); ++i) {
                const auto& item = it->second[i];
                const auto entree = entrees_.find(item.source);
                liste.push_back({{"inputKind", entree == entrees_.end() ? Json() : Json(entree->second.kind)},
                                 {"sceneItemEnabled", item.actif},
                                 {"sceneItemId", item.id},
                                 {"sceneItemIndex", i},
                                 {"sourceName", item.source}});
            }
            return ok({{"sceneItems", liste}});
        }
        if (type == "SetSceneItemTransform" || type == "SetSceneItemIndex" || type == "SetSceneItemEnabled") {
            auto it = items_.find(d["sceneName"]);
            if (it == items_.end()) return refus(600, "introuvable");
            auto item = std::find_if(it->second.begin(), it->second.end(), [&](const Item& i) { return i.id == d["sceneItemId"]; });
            if (item == it->second.end()) return refus(600, "No scene items were found in the specified scene by that ID.");
            if (type == "SetSceneItemEnabled") {
                item->actif = d["sceneItemEnabled"];
            } else if (type == "SetSceneItemTransform") {
                transformations_[item->id] = d["sceneItemTransform"];
            } else {
                Item deplace = *item;
                it->second.erase(item);
                it->second.insert(it->second.begin() + std::min(d["sceneItemIndex"].get<std::size_t>(), it->second.size()), deplace);
            }
            return ok(nullptr);
        }
        return refus(204, "Your request type is not valid.");
    }

    // What the test sets up or reads.
    void canevas(std::optional<Json> largeur, std::optional<Json> hauteur) {
        std::lock_guard verrou(mutex_);
        largeur_ = std::move(largeur);
        hauteur_ = std::move(hauteur);
    }
    void sans_navigateur() {
        std::lock_guard verrou(mutex_);
        kinds_.erase("browser_source");
    }
    // Window captures exist only while a window manager runs on OBS's display.
    void sans_capture() {
        std::lock_guard verrou(mutex_);
        kinds_.erase("xcomposite_input");
    }
    void refuser(const std::string& type, std::uint32_t code = 600, std::string commentaire = "refusé") {
        std::lock_guard verrou(mutex_);
        refus_[type] = refus(code, std::move(commentaire));
    }
    // Only the n-th request of this type from now on is refused.
    void refuser_nieme(const std::string& type, int n, std::uint32_t code, std::string commentaire) {
        std::lock_guard verrou(mutex_);
        refus_nieme_[type] = {n, refus(code, std::move(commentaire))};
    }
    void accepter(const std::string& type) {
        std::lock_guard verrou(mutex_);
        refus_.erase(type);
    }
    void ajouter_scene(const std::string& nom) {
        std::lock_guard verrou(mutex_);
        scenes_.push_back(nom);
        items_[nom];
    }
    void retirer_scene(const std::string& nom) {
        std::lock_guard verrou(mutex_);
        std::erase(scenes_, nom);
        items_.erase(nom);
    }
    void ajouter_entree(const std::string& scene, const std::string& nom, const std::string& kind, Json reglages = Json::object()) {
        std::lock_guard verrou(mutex_);
        entrees_[nom] = {kind, std::move(reglages)};
        if (!scene.empty()) items_[scene].push_back({nom, ++dernier_id_});
    }
    void retirer(const std::string& nom) {
        std::lock_guard verrou(mutex_);
        entrees_.erase(nom);
        for (auto& [scene, items] : items_) std::erase_if(items, [&](const Item& i) { return i.source == nom; });
    }
    std::optional<Entree> entree(const std::string& nom) const {
        std::lock_guard verrou(mutex_);
        auto it = entrees_.find(nom);
        return it == entrees_.end() ? std::nullopt : std::optional<Entree>(it->second);
    }
    std::vector<std::string> sources_de(const std::string& scene) const {
        std::lock_guard verrou(mutex_);
        std::vector<std::string> noms;
        if (auto it = items_.find(scene); it != items_.end()) {
            for (const auto& i : it->second) noms.push_back(i.source);
        }
        return noms;
    }
    std::optional<double> volume(const std::string& nom) const {
        std::lock_guard verrou(mutex_);
        auto it = volumes_.find(nom);
        return it == volumes_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // Enabled state of each item of a scene, by source name.
    std::map<std::string, bool> items_actifs(const std::string& scene) const {
        std::lock_guard verrou(mutex_);
        std::map<std::string, bool> etats;
        if (auto it = items_.find(scene); it != items_.end()) {
            for (const auto& i : it->second) etats[i.source] = i.actif;
        }
        return etats;
    }
    std::vector<std::string> scenes() const {
        std::lock_guard verrou(mutex_);
        return scenes_;
    }
    Json transformation(std::int64_t id) const {
        std::lock_guard verrou(mutex_);
        auto it = transformations_.find(id);
        return it == transformations_.end() ? Json() : it->second;
    }
    // "Type" or "Type {données}" of each request from `debut` on.
    std::vector<std::string> requetes(std::size_t debut = 0, bool avec_donnees = false) const {
        std::lock_guard verrou(mutex_);
        std::vector<std::string> sortie;
        for (std::size_t i = debut; i < requetes_.size(); ++i) {
            sortie.push_back(avec_donnees ? requetes_[i].first + " " + requetes_[i].second.dump() : requetes_[i].first);
        }
        return sortie;
    }
    std::size_t nombre_requetes() const {
        std::lock_guard verrou(mutex_);
        return requetes_.size();
    }

private:
    static ActionFactice ok(Json donnees) {
        ActionFactice a;
        a.donnees = std::move(donnees);
        return a;
    }
    static ActionFactice refus(std::uint32_t code, std::string commentaire) {
        ActionFactice a;
        a.resultat = false;
        a.code = code;
        a.commentaire = std::move(commentaire);
        return a;
    }
    bool existe(const std::string& nom) const {
        return entrees_.contains(nom) || std::find(scenes_.begin(), scenes_.end(), nom) != scenes_.end();
    }

    mutable std::mutex mutex_;
    std::vector<std::string> scenes_;
    std::map<std::string, Entree> entrees_;
    std::map<std::string, std::vector<Item>> items_;
    std::map<std::int64_t, Json> transformations_;
    std::map<std::string, double> volumes_;
    std::int64_t dernier_id_ = 0;
    std::optional<Json> largeur_ = Json(1920);
    std::optional<Json> hauteur_ = Json(1080);
    std::set<std::string> kinds_ = {"browser_source", "xcomposite_input", "v4l2_input", "color_source_v3",
                                    "pulse_output_capture", "pulse_input_capture"};
    std::map<std::string, ActionFactice> refus_;
    std::map<std::string, std::pair<int, ActionFactice>> refus_nieme_;
    std::vector<std::pair<std::string, Json>> requetes_;
};

}  // namespace aides
