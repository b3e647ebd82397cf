#pragma once
// The overlay server and the values pushed to the broadcast page.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/contrat/commande.hpp"
#include "lib/json.hpp"

namespace serveur_diffusion {

using Commandes = contrat::Commandes<
    contrat::Commande<"pousser_snapshot_diffusion", void, contrat::Argument<"snapshot", Json>>,
    contrat::Commande<"pousser_overlays_diffusion", void, contrat::Argument<"overlays", Json>>,
    contrat::Commande<"pousser_chat_diffusion", void, contrat::Argument<"chat", Json>>,
    contrat::Commande<"pousser_input_viewer_diffusion", void, contrat::Argument<"etat", Json>>,
    contrat::Commande<"pousser_animation_vellimo", void, contrat::Argument<"animation", Json>>,
    contrat::Commande<"url_medias", std::optional<std::string>>,
    contrat::Commande<"port_diffusion", std::optional<std::uint16_t>>,
    contrat::Commande<"url_diffusion", std::string>>;

}  // namespace serveur_diffusion
