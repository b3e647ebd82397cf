#pragma once
// The community service client's commands of the page: account, profile and avatar, friends, presence
// and rooms. Each sends one request and keeps nothing.

class Registre;

namespace reseau_social {

void enregistrer_commandes(Registre& registre);

}  // namespace reseau_social
