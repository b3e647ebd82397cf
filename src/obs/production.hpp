#pragma once
// The one pattern of the production commands (profiles, recording, streaming, sources): a stateless
// relay of one obs-websocket request through the shared client. The request data is always an object
// (`{}` without fields) holding the page's arguments unchanged; an error text of `envoyer_requete`
// reaches the page unchanged; a query decodes the reply's `responseData` into its reply record and fails
// with "{type} invalide : {description}" when it does not fit. Nothing is kept, no event is sent.

#include <string>
#include <string_view>
#include <utility>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace production {

// "GetRecordStatus invalide : invalid type: null, expected struct ReponseRecordStatus"
std::string texte_invalide(std::string_view type_requete, std::string_view description);

// An action: sends the request, ignores the reply's data, answers null.
asio::awaitable<Resultat<void>> agir(ObsClient& client, std::string_view type_requete, Json donnees);

// The six actions that start, stop, pause or resume the recording or the stream, with request data `{}`
// and three log lines on `cible`: "[OBS] {type} demandé" (info) before the request, then
// "[OBS] {type} échoué : {erreur}" (error) or "[OBS] {type} OK" (info).
asio::awaitable<Resultat<void>> agir_journalise(ObsClient& client, std::string_view cible,
                                                std::string_view type_requete);

// A query: the reply's `responseData` read by `decoder` (a function `Resultat<R>(const Json&)`).
template <class Decodeur>
auto interroger(ObsClient& client, std::string_view type_requete, Decodeur decoder, Json donnees = Json::object())
    -> asio::awaitable<decltype(decoder(std::declval<const Json&>()))> {
    auto reponse = co_await envoyer_requete(client, type_requete, std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    auto lu = decoder(reponse->responseData.valeur());
    if (!lu) co_return echec(texte_invalide(type_requete, lu.error()));
    co_return std::move(*lu);
}

}  // namespace production
