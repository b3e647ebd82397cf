#pragma once
// Which calls a page may make. A name beginning with "plugin:" ("plugin:store|save") is a plugin
// operation, allowed only when the table grants it to the calling window ("main" or "diffusion") and the
// page is one of the program's own (served by the qiv scheme). Any other name is a command of the
// program: let through from a local page of any window, refused from any other origin. The broadcast
// window ("diffusion") shows on stream: even with a page of ours it may only ask the dashboard for its
// snapshot, and it hears only the events its page draws, never keystrokes or chat.

#include <span>
#include <string>
#include <string_view>

namespace capacites {

enum class Decision { commande, plugin, refuse };

// `evenement`: for an event operation ("plugin:event|emit"), the name of the event it sends.
Decision decider(std::string_view nom, std::string_view label_fenetre, bool page_locale, std::string_view evenement = {});

// Whether an event reaches a window: "diffusion" gets only those its page listens to.
bool evenement_permis(std::string_view evenement, std::string_view label_fenetre);

// The refusal's text, with the call name.
std::string texte_refus(std::string_view nom);

// Every granted plugin operation ("plugin:store|save"), sorted.
std::span<const std::string_view> operations_accordees();

}  // namespace capacites
