#pragma once

#include <string>

class Registre;

// Registers the bodies of every feature's commands (the compiler has checked each against its
// declaration), and stops the program when a declared command has no body or a registered one is not in
// the contract with the page (a programming fault, found by the first test that registers them).
void enregistrer_toutes_les_commandes(Registre& registre);

// The declared commands without a body and the registered ones the contract lacks, one line each; empty
// when the registry and the contract hold the same commands.
std::string ecarts_registre(const Registre& registre);
