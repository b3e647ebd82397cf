#pragma once
// The diagnostics card's commands.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/diagnostic/commandes.hpp"
#include "features/diagnostic/reponses_http.hpp"
#include "lib/contrat/commande.hpp"

namespace diagnostic {

using Commandes = contrat::Commandes<
    contrat::Commande<"diagnostic_infos_systeme", InfosSysteme>,
    contrat::Commande<"diagnostic_test_http", ResultatTestHttp, contrat::Texte<"url">>,
    contrat::Commande<"diagnostic_test_http_body", ResultatTestHttpCorps, contrat::Texte<"url">>,
    contrat::Commande<"diagnostic_kind_source", std::optional<std::string>, contrat::Texte<"nomSource">>,
    contrat::Commande<"diagnostic_netstat_port", std::vector<ProcessusPort>,
                      contrat::Argument<"port", std::uint16_t>>,
    contrat::Commande<"diagnostic_url_diffusion", std::string>,
    contrat::Commande<"diagnostic_port_serveur", std::optional<std::uint16_t>>>;

}  // namespace diagnostic
