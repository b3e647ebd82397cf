#pragma once
// The diagnostics' HTTP test: one GET with a client of its own whose whole exchange is bounded by 5 s,
// reported as a record whatever happens (`ResultatTestHttp`, or `ResultatTestHttpCorps` with the body).
// Only http and https are spoken (the client knows no other scheme), so a file or ftp address fails like
// any address that cannot be fetched.

#include <optional>
#include <string>

#include "lib/asio.hpp"
#include "features/diagnostic/reponses_http.hpp"
#include "lib/resultat.hpp"
#include "reseau/client_http.hpp"

namespace diagnostic {

// Why no response came: "Timeout (5s)", "Connexion refusée" (the connection could not be made), else the
// client's own description.
std::string texte_erreur_test(const reseau::ErreurHttp& erreur);

// Fails only when the client cannot be built: "Client HTTP : {}". The body is read only when asked for.
asio::awaitable<Resultat<ResultatTestHttpCorps>> tester_http(std::string url, bool avec_corps);

}  // namespace diagnostic
