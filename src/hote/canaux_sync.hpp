#pragma once
// The broadcast page's synchronisation channels: the dashboard sends each overlay's value on its channel
// (an event "<overlay>:sync" between the program's pages) and the broadcast window hears exactly these.
// Declared once: the host's capability table grants them, and the page's types are written from them.

#include <string_view>

inline constexpr std::string_view canaux_synchronisation[] = {
    "ecran-attente:sync", "clip-bienvenue:sync", "bandeau-premier-message:sync",
    "commande-overlay:sync", "pad-numerique:sync", "planning:sync",
    "presentation:sync", "just-chatting:sync", "objectifs:sync",
};
