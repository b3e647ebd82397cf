#include "obs/production.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "lib/journal.hpp"

namespace production {

std::string texte_invalide(std::string_view type_requete, std::string_view description) {
    return fmt::format("{} invalide : {}", type_requete, description);
}

asio::awaitable<Resultat<Json>> agir(ObsClient& client, std::string_view type_requete, Json donnees) {
    auto reponse = co_await envoyer_requete(client, type_requete, std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> agir_journalise(ObsClient& client, std::string_view cible, std::string_view type_requete) {
    journal::info(cible, "[OBS] {} demandé", type_requete);
    auto envoi = envoyer_requete(client, type_requete, Json::object());
    auto reponse = co_await std::move(envoi);
    if (!reponse) {
        journal::erreur(cible, "[OBS] {} échoué : {}", type_requete, reponse.error());
        co_return echec(std::move(reponse.error()));
    }
    journal::info(cible, "[OBS] {} OK", type_requete);
    co_return Json(nullptr);
}

Json nombre_f32(float valeur) {
    if (!std::isfinite(valeur)) return Json(nullptr);
    // The shortest decimal of the float, read back as a double: the JSON writer then prints that
    // double's own shortest form, which is the same digits.
    char tampon[32];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur).ptr;
    double relu = 0;
    std::from_chars(tampon, fin, relu);
    return Json(relu);
}

}  // namespace production
