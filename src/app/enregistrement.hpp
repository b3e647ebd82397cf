#pragma once

#include <string>

class Registre;

// Registers the bodies of every feature's commands, and stops the program when one of them answers
// another type than the contract with the page declares (a programming fault, found by the first test
// that registers them).
void enregistrer_toutes_les_commandes(Registre& registre);

// Where the registered bodies answer another type than the contract declares, one line per command;
// empty when they agree. A command without a body is not a difference.
std::string ecarts_registre(const Registre& registre);
