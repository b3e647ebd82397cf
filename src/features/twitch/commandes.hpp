#pragma once
// The Twitch sign-in and Helix commands of the page.

class Registre;

namespace twitch {

void enregistrer_commandes(Registre& registre);

}  // namespace twitch
