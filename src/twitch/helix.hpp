#pragma once
// How every Helix request of the core is built, sent and judged. A command names its operation, its
// query pairs (and the body of the two that have one); the frame adds the Authorization and Client-Id
// headers, sends on the given client, the shared `client_twitch` (10 s in all, no redirect followed: a bearer token never leaves its
// origin) and turns the reply into the body text or the error text the page shows or compares.
//   auto corps = co_await appeler_helix(http.client_twitch, operations::get_clips, token, {{"broadcaster_id", id}});
//   if (!corps) co_return echec(std::move(corps.error()));

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/client_http.hpp"
#include "reseau/formulaire.hpp"
#include "twitch/operations_helix.hpp"

namespace twitch {

// The largest body of a Helix reply: the largest the core asks for, a page of 100 users with their
// descriptions, is some 100 kB. A longer one is refused as it arrives, before it is read whole.
inline constexpr std::size_t taille_max_reponse_helix = 2 * 1024 * 1024;

// Short words that the page compares.
inline constexpr std::string_view erreur_rate_limite = "rate_limite";
inline constexpr std::string_view erreur_token_expire = "token_expire";
inline constexpr std::string_view erreur_entete_autorisation = "Header Authorization invalide : failed to parse header value";

// The Authorization value: the scheme ("Bearer", "OAuth"), one blank, the token unchanged. Refused when a
// byte is a control character other than the tab (0-8, 10-31) or 127, so that no token can add a header.
// The value is a secret: it is never logged.
Resultat<std::string> entete_autorisation(std::string_view schema, std::string_view token);

// The body text of a 2xx reply; "rate_limite" on 429, "token_expire" on 401, and for any other status
// "{label} {code} {phrase} : {body}".
Resultat<std::string> verifier_reponse_helix(const reseau::ReponseHttp& reponse, std::string_view label);

// Builds, sends and checks one request of `operation`. A body, when given, goes as compact JSON with
// "Content-Type: application/json". Errors: the Authorization text (nothing sent), the operation's
// send-failure text with the client's description, or the reply check's text.
asio::awaitable<Resultat<std::string>> appeler_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                     std::string_view token, reseau::PairesFormulaire requete,
                                                     std::optional<std::string> corps_json = std::nullopt);

// The body parsed as one JSON value, or `prefixe_erreur` followed by the reader's description.
Resultat<Json> lire_corps_json(std::string_view texte, std::string_view prefixe_erreur);

// `appeler_helix`, then the body parsed as JSON (the operation's "body not JSON" text on failure).
asio::awaitable<Resultat<Json>> lire_json_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                std::string_view token, reseau::PairesFormulaire requete);

// "data" of a list reply unchanged; an empty array when the key is absent or the body is not an object.
Json donnees_liste(const Json& corps);
// The first element of "data" when "data" is an array with one element at least.
const Json* premiere_donnee(const Json& corps);
// "pagination"."cursor" when it is a string (the empty one included).
std::optional<std::string> curseur_pagination(const Json& corps);

// A page size: `defaut` when not given, else clamped to 1..100.
std::int64_t taille_page(std::optional<std::int64_t> demandee, std::int64_t defaut) noexcept;

// A list reply: the parsed body (for its other members) and its "data" read as `schema` records.
struct PageHelix {
    Json corps;
    Json entrees;
};

// The whole of a list operation: send, parse, read "data" as a list of `schema` records, with the
// operation's error texts.
asio::awaitable<Resultat<PageHelix>> lire_page_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                     std::string_view token, reseau::PairesFormulaire requete,
                                                     const lecture_json::Schema& schema);
// The same when only the entries matter.
asio::awaitable<Resultat<Json>> lire_liste_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                 std::string_view token, reseau::PairesFormulaire requete,
                                                 const lecture_json::Schema& schema);

}  // namespace twitch
