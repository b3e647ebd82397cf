#pragma once
// The channel settings commands of the page (title, category, language, tags, live status, category search).

class Registre;

namespace twitch_config {

void enregistrer_commandes(Registre& registre);

}  // namespace twitch_config
