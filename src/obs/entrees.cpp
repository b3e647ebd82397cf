#include "obs/entrees.hpp"

#include <algorithm>

namespace obs {

namespace {

const Json* liste_entrees(const DonneesReponseRequete& reponse) {
    const Json& donnees = reponse.responseData.valeur();
    if (!donnees.is_object()) return nullptr;
    const auto entrees = donnees.find("inputs");
    return entrees != donnees.end() && entrees->is_array() ? &*entrees : nullptr;
}

}  // namespace

asio::awaitable<bool> entree_existe(ObsClient& client, std::string nom) {
    auto envoi = envoyer_requete(client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return false;
    const Json* entrees = liste_entrees(*reponse);
    if (!entrees) co_return false;
    for (const auto& entree : *entrees) {
        if (!entree.is_object()) continue;
        const auto nom_entree = entree.find("inputName");
        if (nom_entree != entree.end() && nom_entree->is_string() && nom_entree->get_ref<const std::string&>() == nom) {
            co_return true;
        }
    }
    co_return false;
}

asio::awaitable<Resultat<bool>> assurer_sortie_audio(ObsClient& client, std::string scene, std::string nom) {
    auto recherche = entree_existe(client, nom);
    if (co_await std::move(recherche)) co_return false;
    Json donnees = {{"sceneName", std::move(scene)},
                    {"inputName", std::move(nom)},
                    {"inputKind", genre_sortie_audio},
                    {"sceneItemEnabled", true}};
    auto envoi = envoyer_requete(client, "CreateInput", std::move(donnees));
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return true;
}

asio::awaitable<Resultat<double>> regler_volume(ObsClient& client, std::string nom, double volume) {
    const double borne = std::clamp(volume, 0.0, 1.0);
    auto envoi = envoyer_requete(client, "SetInputVolume", Json{{"inputName", std::move(nom)}, {"inputVolumeMul", borne}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return borne;
}

asio::awaitable<Resultat<std::vector<Json>>> entrees_du_genre(ObsClient& client, std::string genre) {
    auto envoi = envoyer_requete(client, "GetInputList", Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    std::vector<Json> gardees;
    const Json* entrees = liste_entrees(*reponse);
    if (!entrees) co_return gardees;
    for (const auto& entree : *entrees) {
        if (!entree.is_object()) continue;
        const auto genre_entree = entree.find("inputKind");
        if (genre_entree != entree.end() && genre_entree->is_string() &&
            genre_entree->get_ref<const std::string&>() == genre) {
            gardees.push_back(entree);
        }
    }
    co_return gardees;
}

}  // namespace obs
