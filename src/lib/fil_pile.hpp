#pragma once
// Runs a function on a new thread with a given stack reservation and waits for it at once.

#include <cstddef>
#include <functional>

#include "lib/resultat.hpp"

// Fails with the system's text when the thread cannot be created.
Resultat<void> executer_sur_fil(std::size_t taille_pile, const std::function<void()>& travail);
