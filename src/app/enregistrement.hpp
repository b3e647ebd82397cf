#pragma once

class Registre;

// Registers the bodies of every feature's commands.
void enregistrer_toutes_les_commandes(Registre& registre);
