#pragma once
// OBS's stream: its state, settings and statistics.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "features/streaming/reponses.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/json.hpp"

namespace streaming {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_ecrire_config_stream", void, contrat::Texte<"typeService">,
                      contrat::Argument<"parametres", Json>>,
    contrat::Commande<"obs_lire_config_stream", ConfigStream>,
    contrat::Commande<"obs_stats_stream", StatistiquesStream>,
    contrat::Commande<"obs_statut_stream", StatutStream>,
    contrat::Commande<"obs_stop_stream", void>,
    contrat::Commande<"obs_start_stream", void>>;

}  // namespace streaming
