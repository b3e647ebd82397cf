#pragma once
// The account: register, sign in, sign out, and ask whether a saved session token is still good. The
// core keeps no account state: the page keeps the token that registration or login returns.

#include <string>

#include "features/reseau_social/enregistrements.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

struct HttpClientPartage;

namespace reseau_social {

// Registration and login go out on the shared general client, without a token; both answer a
// `ReponseAuth` on 2xx, whether the service said "ok" or not.
asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_inscrire(const HttpClientPartage& http, std::string apiBase,
                                                                 std::string username, std::string password);
asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_connecter(const HttpClientPartage& http, std::string apiBase,
                                                                  std::string username, std::string password);
// Only tells the service; null on 2xx.
asio::awaitable<Resultat<void>> qiv_deconnecter(std::string apiBase, std::string token);
// The service's `ReponseAuth` for the token ("ok" false, or no user id, when it no longer holds).
asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_verifier_token(std::string apiBase, std::string token);

}  // namespace reseau_social
