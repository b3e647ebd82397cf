#pragma once
// The program's answer to the host's run events: on the exit request the OBS connection, the chat and
// the overlay server are stopped in that order, each stop awaited at most 5 s by `horloge`.

#include "hote/application.hpp"
#include "lib/commandes/etats.hpp"
#include "lib/horloge.hpp"
#include "lib/runtime.hpp"

void gerer_evenement_run(AppHandle& app, const Etats& etats, Runtime& runtime, EvenementRun evenement,
                         Horloge& horloge = *horloge_systeme());
