#pragma once
// The diagnostics' HTTP test: one GET with a client of its own whose whole exchange is bounded by 5 s,
// reported as a record whatever happens (`ResultatTestHttp`, or `ResultatTestHttpCorps` with the body).
// Only http and https are spoken (the client knows no other scheme), so a file or ftp address fails like
// any address that cannot be fetched.

#include <optional>
#include <string>

#include "lib/asio.hpp"
#include "lib/contrat/forme.hpp"
#include "lib/resultat.hpp"
#include "reseau/client_http.hpp"

namespace diagnostic {

// Why no response came: "Timeout (5s)", "Connexion refusée" (the connection could not be made), else the
// client's own description.
std::string texte_erreur_test(const reseau::ErreurHttp& erreur);

struct ResultatTestHttp {
    bool ok = false;                    // a status from 200 to 299
    std::uint16_t status = 0;           // 0 when no response came
    std::optional<std::string> erreur;  // why no response came
};
BOOST_DESCRIBE_STRUCT(ResultatTestHttp, (), (ok, status, erreur))

struct ResultatTestHttpCorps {
    bool ok = false;
    std::uint16_t status = 0;
    std::string body;  // empty when no response came or it could not be read
    std::optional<std::string> erreur;
};
BOOST_DESCRIBE_STRUCT(ResultatTestHttpCorps, (), (ok, status, body, erreur))

// Fails only when the client cannot be built: "Client HTTP : {}". The body is read only when asked for.
asio::awaitable<Resultat<ResultatTestHttpCorps>> tester_http(std::string url, bool avec_corps);

}  // namespace diagnostic
