#pragma once
// Plain threads that nobody joins: they watch a flag of their own and end by themselves (the input
// capture threads). Each gets a name the system shows (/proc/<pid>/task/<tid>/comm, top -H) and is
// counted while it runs, so that the process exit can wait for them: exit() destroys the statics (the
// log among them) under any thread still running.

#include <chrono>
#include <functional>
#include <string>

#include "lib/resultat.hpp"

// Starts `corps` on a new detached thread named `nom` (15 bytes at most are kept). Fails with the
// system's text when the thread cannot be created; `corps` has not run then.
Resultat<void> lancer_fil_detache(std::string nom, std::function<void()> corps);

// Waits until no such thread runs any more, for at most `delai`; true when none runs.
bool attendre_fils_detaches(std::chrono::milliseconds delai);

// Registers (once per function) what makes a module's threads end. At process exit every registered
// request is made, then the exit waits up to 250 ms for the threads to be gone.
void arreter_a_la_sortie(void (*demande)());
