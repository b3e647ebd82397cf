#pragma once
// Signing in to Twitch with the device-code flow and looking after the tokens: the page drives the
// attempt and keeps the tokens; the core keeps nothing between calls. Tokens and device codes appear in no
// error text; each failure the page is shown goes to the log once, without a reply body.

#include <string>
#include <vector>

#include "features/twitch/enregistrements_oauth.hpp"
#include "features/twitch/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"
#include "twitch/parametres.hpp"

namespace twitch {

// A device code, the user code and the activation address (`ReponseDeviceCode`).
asio::awaitable<Resultat<contrat::Lu<ReponseDeviceCode>>> twitch_demarrer_device_flow(const HttpClientPartage& http);
// The tokens once the user approved (`ReponseToken`); "en_attente", "ralentir", "code_expire" meanwhile.
asio::awaitable<Resultat<contrat::Lu<ReponseToken>>> twitch_poller_token(const HttpClientPartage& http,
                                                                         std::string device_code);
// Whose token it is, with which scopes (`ReponseValidate`); "token_invalide" when Twitch refuses it.
asio::awaitable<Resultat<contrat::Lu<ReponseValidate>>> twitch_valider_token(const HttpClientPartage& http,
                                                                             std::string access_token);
// A new pair of tokens (`ReponseToken`).
asio::awaitable<Resultat<contrat::Lu<ReponseToken>>> twitch_refresh_token(const HttpClientPartage& http,
                                                                          std::string refresh_token);
// Null once Twitch answered, whatever it answered.
asio::awaitable<Resultat<void>> twitch_revoquer_token(const HttpClientPartage& http, std::string access_token);
// The required scopes that `scopes_token` lacks (exact comparison), in the required order.
asio::awaitable<Resultat<std::vector<std::string>>> twitch_scopes_manquants(std::vector<std::string> scopes_token);

// Where the Client-Id in use comes from, for the card that asks for one.
asio::awaitable<Resultat<SourceClientId>> twitch_origine_client_id();

std::vector<std::string> scopes_manquants(const std::vector<std::string>& scopes_token);

}  // namespace twitch
