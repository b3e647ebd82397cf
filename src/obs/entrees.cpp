#include "obs/entrees.hpp"

#include <algorithm>

#include "obs/scene_programme.hpp"
#include "plateforme/sortie_audio.hpp"

namespace obs {

namespace {

const Json* liste_entrees(const DonneesReponseRequete& reponse) {
    const Json& donnees = reponse.responseData.valeur();
    if (!donnees.is_object()) return nullptr;
    const auto entrees = donnees.find("inputs");
    return entrees != donnees.end() && entrees->is_array() ? &*entrees : nullptr;
}

}  // namespace

asio::awaitable<Resultat<bool>> entree_existe(ObsClient& client, std::string nom) {
    auto envoi = envoyer_requete(client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    const Json* entrees = liste_entrees(*reponse);
    if (!entrees) co_return echec("Réponse GetInputList invalide");
    for (const auto& entree : *entrees) {
        if (!entree.is_object()) continue;
        const auto nom_entree = entree.find("inputName");
        if (nom_entree != entree.end() && nom_entree->is_string() && nom_entree->get_ref<const std::string&>() == nom) {
            co_return true;
        }
    }
    co_return false;
}

Json reglages_son_programme() {
    auto moniteur = plateforme::moniteur_programme();
    return moniteur ? Json{{"device_id", std::move(*moniteur)}} : Json::object();
}

asio::awaitable<Resultat<IssueSortieAudio>> assurer_sortie_audio(ObsClient& client, std::string scene, std::string nom,
                                                                 Json reglages) {
    auto recherche = entree_existe(client, nom);
    auto existe = co_await std::move(recherche);
    if (!existe) co_return echec(std::move(existe.error()));
    if (!*existe) {
        Json donnees = {{"sceneName", std::move(scene)},
                        {"inputName", std::move(nom)},
                        {"inputKind", genre_sortie_audio},
                        {"sceneItemEnabled", true}};
        if (!reglages.empty()) donnees["inputSettings"] = std::move(reglages);
        auto envoi = envoyer_requete(client, "CreateInput", std::move(donnees));
        auto reponse = co_await std::move(envoi);
        if (!reponse) co_return echec(std::move(reponse.error()));
        co_return IssueSortieAudio::creee;
    }
    if (!reglages.empty()) {
        auto envoi = envoyer_requete(client, "SetInputSettings", Json{{"inputName", nom}, {"inputSettings", std::move(reglages)}});
        auto reponse = co_await std::move(envoi);
        if (!reponse) co_return echec(std::move(reponse.error()));
    }
    // An input that is not in the scene plays nowhere on stream: it gets its item back.
    auto envoi_liste = envoyer_requete(client, "GetSceneItemList", Json{{"sceneName", scene}});
    auto liste = co_await std::move(envoi_liste);
    if (!liste) co_return echec(std::move(liste.error()));
    const Json& donnees = liste->responseData.valeur();
    if (!donnees.is_object() || !donnees.contains("sceneItems") || !donnees["sceneItems"].is_array()) {
        co_return echec("Réponse GetSceneItemList invalide");
    }
    if (scene_programme::item_de_source(donnees["sceneItems"], nom)) co_return IssueSortieAudio::reprise;
    auto envoi_item = envoyer_requete(client, "CreateSceneItem",
                                      Json{{"sceneName", std::move(scene)}, {"sourceName", std::move(nom)}, {"sceneItemEnabled", true}});
    auto item = co_await std::move(envoi_item);
    if (!item) co_return echec(std::move(item.error()));
    co_return IssueSortieAudio::replacee;
}

asio::awaitable<Resultat<double>> regler_volume(ObsClient& client, std::string nom, double volume) {
    const double borne = std::clamp(volume, 0.0, 1.0);
    auto envoi = envoyer_requete(client, "SetInputVolume", Json{{"inputName", std::move(nom)}, {"inputVolumeMul", borne}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return borne;
}

asio::awaitable<Resultat<std::vector<EntreeListee>>> entrees_du_genre(ObsClient& client, std::string genre) {
    auto envoi = envoyer_requete(client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    std::vector<EntreeListee> gardees;
    const Json* entrees = liste_entrees(*reponse);
    if (!entrees) co_return gardees;
    for (const auto& entree : *entrees) {
        if (!entree.is_object()) continue;
        const auto genre_entree = entree.find("inputKind");
        if (genre_entree != entree.end() && genre_entree->is_string() &&
            genre_entree->get_ref<const std::string&>() == genre) {
            gardees.push_back(EntreeListee{entree});
        }
    }
    co_return gardees;
}

}  // namespace obs
