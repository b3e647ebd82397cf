#pragma once
// How every request of the community service client is addressed, authorised, sent and judged. The core
// keeps nothing between calls: the page passes the service's base address and its session token with
// every call, and each call builds what it needs and drops it when it returns. A request that got no
// answer says why in one sentence (the name not resolved, the connection refused, the time-out). Each
// failure goes to the log once until the service answers again, a refusal by its status only; no error
// text or log line carries a password or a token.
//   auto corps = co_await appeler_json(operations::lister_amis, apiBase, token, {});
//   if (!corps) co_return echec(std::move(corps.error()));

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/reseau_social/operations.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/client_http.hpp"

namespace reseau_social {

// From the start of a request until the whole body of its answer has been read.
inline constexpr std::chrono::seconds delai_client_token{15};

// The largest body of an answer of the service: its longest, a list of friends or of search results, is
// tens of kB. A longer one is refused as it arrives, before it is read whole.
inline constexpr std::size_t taille_max_reponse_service = 2 * 1024 * 1024;

// A client for one call: "Authorization: Bearer {token}" on every request when the token is not empty and
// can be carried in a header (otherwise the call goes without it and the service answers), and the
// 15 s time-out. Redirects are answered, never followed: a token must not be replayed to another origin.
// Fails only when no client can be set up at all (the client's description).
Resultat<reseau::ClientHttp> client_avec_token(std::string_view token,
                                               std::chrono::milliseconds delai = delai_client_token);

// The shared general client (30 s) as registration and login use it: the same connections, no redirect
// followed, so that a password is never sent on to another origin.
reseau::ClientHttp client_sans_redirection(const reseau::ClientHttp& client_general);

// The one free text placed in a query, and every id placed there: A-Z, a-z, 0-9, "-", ".", "_", "~" stay
// as they are; every other byte of the UTF-8 text is "%" and two upper-case hex digits ("a b" → "a%20b").
std::string encoder_requete(std::string_view texte);

// The request's address: apiBase followed directly by the path (a base ending in "/" gives "//"), read as
// a URL, which escapes what a URL cannot hold as it is. Refused, with the URL reader's reason: a text that
// is not an absolute URL, a scheme other than http and https, and http:// to any host but this machine
// (localhost, 127.0.0.0/8, [::1]): passwords and tokens travel in clear only over loopback.
Resultat<std::string> adresse_service(std::string_view api_base, std::string_view chemin);

// A JSON body: its members are written compactly in ascending byte order of their keys, whatever order
// they were added in; values go unchanged.
using CorpsJson = std::map<std::string, Json>;
std::string ecrire_corps(const CorpsJson& corps);

struct RequeteService {
    std::string requete;                              // after the operation's path: "?q=a%20b", or empty
    std::optional<CorpsJson> corps;                   // sent as application/json
    std::vector<reseau::PartieMultipart> formulaire;  // a multipart/form-data body instead
};

struct ReponseService {
    long statut = 0;
    std::string texte;  // the body decoded by its charset; empty when it could not be read

    bool succes() const { return statut >= 200 && statut <= 299; }
};

// Sends one request. An answer whose status arrived counts as an answer, even when its body could not be
// read then, unless that body was larger than `taille_max_reponse_service`. Errors: the operation's
// send-failure text with the reason (address refused, no connection, the time-out before the status, a
// body too large, any other failure of the client).
asio::awaitable<Resultat<ReponseService>> envoyer(const reseau::ClientHttp& client, const OperationService& operation,
                                                  std::string_view api_base, RequeteService requete);

// The refusal of a status outside 2xx: the service's own "error" text when the body is a JSON object
// that holds one as a string, unchanged; else "HTTP {code phrase} : {body}".
std::string extraire_erreur_http(const ReponseService& reponse);

// The body of a 2xx answer, or the refusal's text.
Resultat<std::string> texte_si_succes(ReponseService reponse);

// `envoyer` on a client of the call's own (`client_avec_token`).
asio::awaitable<Resultat<ReponseService>> envoyer_avec_token(const OperationService& operation,
                                                             std::string_view api_base, std::string_view token,
                                                             RequeteService requete);

// A command that answers null on 2xx, without looking at the body.
asio::awaitable<Resultat<void>> appeler_sans_resultat(const OperationService& operation, std::string_view api_base,
                                                      std::string_view token, RequeteService requete);

// A command that reads its answer: the 2xx body parsed as JSON (the operation's not-JSON text otherwise,
// an empty body included).
asio::awaitable<Resultat<Json>> appeler_json(const OperationService& operation, std::string_view api_base,
                                             std::string_view token, RequeteService requete);

// The member `cle` of a parsed answer when it is an array; nothing otherwise (also when the answer is not
// an object).
const Json* membre_tableau(const Json& corps, std::string_view cle);

// The member `cle` of a parsed answer when it is a JSON string, given unchanged; the operation's missing
// text otherwise (absent, another type, or an answer that is not an object).
Resultat<std::string> texte_requis(const Json& corps, std::string_view cle, const OperationService& operation);

// The array `cle` of the answer read as a list of `schema` records: the operation's missing text when it
// is not an array, its wrong-shape text when one record fails (no partial list).
Resultat<Json> liste_requise(const Json& corps, std::string_view cle, const lecture_json::Schema& schema,
                             const OperationService& operation);

}  // namespace reseau_social
