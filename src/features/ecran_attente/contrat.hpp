#pragma once
// The waiting screen's sound in OBS.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/commande.hpp"
#include "obs/entree_obs.hpp"

namespace ecran_attente {

using Commandes = contrat::Commandes<
    contrat::Commande<"configurer_audio_ecran_attente", std::string, contrat::Argument<"volume", double>,
                      contrat::Argument<"sourceId", std::optional<std::string>>>,
    contrat::Commande<"restaurer_audio_ecran_attente", void>,
    contrat::Commande<"lister_sources_audio", std::vector<obs::EntreeListee>>>;

}  // namespace ecran_attente
