#include "obs/scene_programme.hpp"

#include <limits>

namespace scene_programme {

asio::awaitable<Resultat<DonneesReponseRequete>> requete(ObsClient& client, std::string_view type, Json donnees) {
    auto envoi = envoyer_requete(client, type, std::move(donnees));
    co_return co_await std::move(envoi);
}

Json donnees_scene(Json champs) {
    Json donnees = Json::object();
    donnees["sceneName"] = NOM_SCENE_PROGRAMME;
    for (auto& [cle, valeur] : champs.items()) donnees[cle] = std::move(valeur);
    return donnees;
}

std::int64_t id_item(const Json& valeur) {
    if (valeur.is_number_unsigned()) {
        const auto n = valeur.get<std::uint64_t>();
        return n <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::int64_t(n) : 0;
    }
    if (valeur.is_number_integer()) return valeur.get<std::int64_t>();
    return 0;
}

std::int64_t id_item_reponse(const Json& donnees) {
    if (!donnees.is_object()) return 0;
    const auto id = donnees.find("sceneItemId");
    return id == donnees.end() ? 0 : id_item(*id);
}


namespace {

bool est_entier_i64(const Json& valeur) {
    if (valeur.is_number_unsigned()) return valeur.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
    return valeur.is_number_integer();
}

double dimension(const Json& donnees, const char* cle, double defaut) {
    if (!donnees.is_object()) return defaut;
    const auto it = donnees.find(cle);
    if (it == donnees.end() || !it->is_number()) return defaut;
    return it->get<double>();
}

}  // namespace

std::optional<std::int64_t> item_de_source(const Json& items, std::string_view nom) {
    if (!items.is_array()) return std::nullopt;
    for (const auto& item : items) {
        if (!item.is_object()) continue;
        const auto source = item.find("sourceName");
        const auto id = item.find("sceneItemId");
        if (source == item.end() || !source->is_string() || source->get_ref<const std::string&>() != nom) continue;
        if (id == item.end() || !est_entier_i64(*id)) continue;
        return id_item(*id);
    }
    return std::nullopt;
}

Json transformation(const Rectangle& r) {
    Json t = Json::object();
    t["positionX"] = r.x;
    t["positionY"] = r.y;
    t["boundsWidth"] = r.largeur;
    t["boundsHeight"] = r.hauteur;
    t["boundsType"] = "OBS_BOUNDS_STRETCH";
    return t;
}

asio::awaitable<Rectangle> convertir_coordonnees(ObsClient& client, Rectangle r) {
    auto envoi = envoyer_requete(client, "GetVideoSettings", Json::object());
    auto reponse = co_await std::move(envoi);
    double largeur = LARGEUR_REFERENCE;
    double hauteur = HAUTEUR_REFERENCE;
    if (reponse) {
        const Json& donnees = reponse->responseData.valeur();
        largeur = dimension(donnees, "baseWidth", LARGEUR_REFERENCE);
        hauteur = dimension(donnees, "baseHeight", HAUTEUR_REFERENCE);
    }
    const double rx = largeur / LARGEUR_REFERENCE;
    const double ry = hauteur / HAUTEUR_REFERENCE;
    co_return Rectangle{r.x * rx, r.y * ry, r.largeur * rx, r.hauteur * ry};
}

asio::awaitable<Resultat<std::int64_t>> chercher_item(ObsClient& client, std::string nom, std::string introuvable) {
    auto envoi = envoyer_requete(client, "GetSceneItemList", donnees_scene());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    const Json& donnees = reponse->responseData.valeur();
    const Json* items = donnees.is_object() && donnees.contains("sceneItems") ? &donnees["sceneItems"] : nullptr;
    if (!items || !items->is_array()) co_return echec("Réponse GetSceneItemList invalide");
    const auto id = item_de_source(*items, nom);
    if (!id) co_return echec(std::move(introuvable));
    co_return *id;
}

asio::awaitable<void> placer_item(ObsClient& client, std::int64_t id, Rectangle r) {
    Json donnees = donnees_scene({{"sceneItemId", id}, {"sceneItemTransform", transformation(r)}});
    auto envoi = envoyer_requete(client, "SetSceneItemTransform", std::move(donnees));
    co_await std::move(envoi);
}

asio::awaitable<void> descendre_item(ObsClient& client, std::int64_t id) {
    Json donnees = donnees_scene({{"sceneItemId", id}, {"sceneItemIndex", 0}});
    auto envoi = envoyer_requete(client, "SetSceneItemIndex", std::move(donnees));
    co_await std::move(envoi);
}

}  // namespace scene_programme
