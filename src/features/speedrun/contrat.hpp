#pragma once
// The speedrun timer and its auto-splitter scripts (main thread).
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <vector>

#include "features/speedrun/asl/lss/run_lss.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"
#include "lib/contrat/commande.hpp"

namespace speedrun {

using Commandes = contrat::Commandes<
    contrat::Commande<"speedrun_charger_asl", std::vector<ReglageAsl>, contrat::Texte<"path">>,
    contrat::Commande<"speedrun_charger_lss", RunLss, contrat::Texte<"path">>,
    contrat::Commande<"speedrun_demarrer", void, contrat::Argument<"totalSplits", std::int32_t>,
                      contrat::Argument<"start", bool>, contrat::Argument<"split", bool>,
                      contrat::Argument<"reset", bool>>,
    contrat::Commande<"speedrun_arreter", void>,
    contrat::Commande<"speedrun_maj_settings", void, contrat::Argument<"start", bool>,
                      contrat::Argument<"split", bool>, contrat::Argument<"reset", bool>>,
    contrat::Commande<"speedrun_action_manuelle", void, contrat::Texte<"action">>,
    contrat::Commande<"speedrun_est_actif", bool>>;

}  // namespace speedrun
