#include "features/camera/commandes.hpp"

#include <set>

#include <fmt/format.h>

#include "features/camera/contrat.hpp"
#include "features/camera/devices.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/scene_programme.hpp"

namespace camera {

namespace {

using scene_programme::Rectangle;
using scene_programme::requete;

bool est_camera(const Json& nom) {
    return nom.is_string() && nom.get_ref<const std::string&>().starts_with(PREFIXE_CAMERA);
}

// The `inputs` of GetInputList, or "Réponse GetInputList invalide".
asio::awaitable<Resultat<Json>> entrees(ObsClient& client) {
    auto envoi = requete(client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    Json& d = reponse->responseData.valeur();
    if (!d.is_object() || !d.contains("inputs") || !d["inputs"].is_array()) co_return echec("Réponse GetInputList invalide");
    co_return std::move(d["inputs"]);
}

Json parametres_camera(const std::string& device_id) { return Json{{"device_id", device_id}}; }

asio::awaitable<Resultat<std::vector<std::string>>> lister_sources_camera_obs(std::shared_ptr<ObsClient> client) {
    auto lecture = entrees(*client);
    auto liste = co_await std::move(lecture);
    if (!liste) co_return echec(std::move(liste.error()));
    std::vector<std::string> noms;
    for (const auto& e : *liste) {
        if (e.is_object() && e.contains("inputName") && est_camera(e["inputName"])) noms.push_back(e["inputName"]);
    }
    journal::info(cible, "[Camera] {} source(s) QIV-Camera existante(s) dans OBS", noms.size());
    co_return noms;
}

asio::awaitable<Resultat<std::uint64_t>> nettoyer_sources_camera_orphelines(std::shared_ptr<ObsClient> client,
                                                                   std::vector<std::string> widget_ids_valides) {
    auto lecture = entrees(*client);
    auto liste = co_await std::move(lecture);
    if (!liste) co_return echec(std::move(liste.error()));
    std::set<std::string> attendus;
    for (const auto& id : widget_ids_valides) attendus.insert(std::string(PREFIXE_CAMERA) + id);
    std::uint64_t supprimees = 0;
    for (const auto& e : *liste) {
        if (!e.is_object() || !e.contains("inputName") || !est_camera(e["inputName"])) continue;
        const std::string nom = e["inputName"];
        if (attendus.contains(nom)) continue;
        journal::info(cible, "[Camera] Suppression source orpheline '{}'", nom);
        // A refused removal still counts: the page only learns how many were asked for.
        auto envoi = requete(*client, "RemoveInput", Json{{"inputName", nom}});
        (void)co_await std::move(envoi);
        ++supprimees;
    }
    journal::info(cible, "[Camera] {} source(s) orpheline(s) supprimée(s)", supprimees);
    co_return supprimees;
}

asio::awaitable<Resultat<bool>> mettre_a_jour_source_camera_obs(std::shared_ptr<ObsClient> client,
                                                                std::string nom_source, double x, double y,
                                                                double largeur, double hauteur) {
    auto recherche = scene_programme::chercher_item(*client, nom_source,
                                                    fmt::format("Source caméra '{}' introuvable dans la scène", nom_source));
    auto id = co_await std::move(recherche);
    if (!id) co_return echec(std::move(id.error()));
    auto conversion = scene_programme::convertir_coordonnees(*client, Rectangle{x, y, largeur, hauteur});
    const Rectangle converti = co_await std::move(conversion);
    Json donnees = scene_programme::donnees_scene(
        {{"sceneItemId", *id}, {"sceneItemTransform", scene_programme::transformation(converti)}});
    auto envoi = requete(*client, "SetSceneItemTransform", std::move(donnees));
    auto place = co_await std::move(envoi);
    if (!place) co_return echec(std::move(place.error()));
    co_return true;
}

asio::awaitable<Resultat<bool>> changer_device_camera_obs(std::shared_ptr<ObsClient> client, std::string nom_source,
                                                          std::string device_id) {
    journal::info(cible, "[Camera] Changement device source '{}' → '{}'", nom_source, device_id);
    auto envoi = requete(*client, "SetInputSettings",
                         Json{{"inputName", nom_source}, {"inputSettings", parametres_camera(device_id)}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    journal::info(cible, "[Camera] Device changé pour '{}'", nom_source);
    co_return true;
}

asio::awaitable<Resultat<bool>> supprimer_source_camera_obs(std::shared_ptr<ObsClient> client, std::string nom_source) {
    auto envoi = requete(*client, "RemoveInput", Json{{"inputName", nom_source}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    journal::info(cible, "[Camera] Source caméra '{}' supprimée", nom_source);
    co_return true;
}

asio::awaitable<Resultat<std::vector<DeviceCamera>>> lister_devices_camera_obs(std::shared_ptr<ObsClient>) {
    // Every video node is opened and asked: a device that is slow to answer holds the blocking pool only.
    co_return co_await executer_bloquant([] { return lister_devices_camera(); });
}

}  // namespace

asio::awaitable<Resultat<SourceCameraCreee>> creer_source_camera_obs(std::shared_ptr<ObsClient> client,
                                                                     std::string nom_source, std::string device_id,
                                                                     double x, double y, double largeur,
                                                                     double hauteur) {
    const Json parametres = parametres_camera(device_id);
    journal::info(cible, "[Camera] Création source caméra '{}' à ({}, {}) {}x{} (device={})", nom_source, x, y, largeur,
                  hauteur, device_id.empty() ? std::string("défaut") : device_id);
    auto conversion = scene_programme::convertir_coordonnees(*client, Rectangle{x, y, largeur, hauteur});
    const Rectangle converti = co_await std::move(conversion);

    bool existe = false;
    {
        auto lecture = entrees(*client);
        auto liste = co_await std::move(lecture);
        if (liste) {
            for (const auto& e : *liste) {
                if (e.is_object() && e.contains("inputName") && e["inputName"] == nom_source) existe = true;
            }
        }
    }

    std::int64_t id = 0;
    if (existe) {
        journal::info(cible, "[Camera] Source '{}' existe déjà dans OBS — mise à jour position", nom_source);
        auto envoi = requete(*client, "GetSceneItemList", scene_programme::donnees_scene());
        auto items = co_await std::move(envoi);
        if (!items) co_return echec(std::move(items.error()));
        const Json& d = items->responseData.valeur();
        if (d.is_object() && d.contains("sceneItems")) id = scene_programme::item_de_source(d["sceneItems"], nom_source).value_or(0);
        if (id <= 0) {
            // An input kept from another scene only would be reported placed while absent from the stream:
            // it gets its item in the program's scene.
            auto envoi_item = requete(*client, "CreateSceneItem",
                                      scene_programme::donnees_scene({{"sourceName", nom_source}}));
            auto cree = co_await std::move(envoi_item);
            if (!cree) co_return echec(std::move(cree.error()));
            id = scene_programme::id_item_reponse(cree->responseData.valeur());
        }
    } else {
        auto envoi = requete(*client, "CreateInput",
                             scene_programme::donnees_scene({{"inputName", nom_source},
                                                             {"inputKind", scene_programme::KIND_CAMERA},
                                                             {"inputSettings", parametres},
                                                             {"sceneItemEnabled", true}}));
        auto cree = co_await std::move(envoi);
        if (!cree) co_return echec(std::move(cree.error()));
        id = scene_programme::id_item_reponse(cree->responseData.valeur());
    }

    if (id > 0) {
        auto placement = scene_programme::placer_item(*client, id, converti);
        co_await std::move(placement);
        auto descente = scene_programme::descendre_item(*client, id);
        co_await std::move(descente);
    }
    journal::info(cible, "[Camera] Source caméra '{}' créée et positionnée", nom_source);
    co_return SourceCameraCreee{nom_source, id, Rectangle{x, y, largeur, hauteur}};
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "lister_sources_camera_obs">(&lister_sources_camera_obs);
    registre.tache<Commandes, "nettoyer_sources_camera_orphelines">(&nettoyer_sources_camera_orphelines);
    registre.tache<Commandes, "creer_source_camera_obs">(&creer_source_camera_obs);
    registre.tache<Commandes, "mettre_a_jour_source_camera_obs">(&mettre_a_jour_source_camera_obs);
    registre.tache<Commandes, "changer_device_camera_obs">(&changer_device_camera_obs);
    registre.tache<Commandes, "supprimer_source_camera_obs">(&supprimer_source_camera_obs);
    registre.tache<Commandes, "lister_devices_camera_obs">(&lister_devices_camera_obs);
}

}  // namespace camera
