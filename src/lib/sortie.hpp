#pragma once
// What the host reports to the program while its event loop runs, and the program's answer to the exit
// request: the OBS connection, the chat and the overlay server are stopped in that order.

#include "lib/commandes/etats.hpp"
#include "lib/runtime.hpp"

class AppHandle;

enum class EvenementRun { pret, sortie_demandee, autre };

void gerer_evenement_run(AppHandle& app, const Etats& etats, Runtime& runtime, EvenementRun evenement);
