#pragma once
// What one answer or one event may carry to a page. An answer crosses as one string made in the host's
// script engine, an event inside a script the page compiles: a value of tens of MB is copied several
// times on the way, into both processes of the web view, and nothing the pages show needs that much (the
// largest real values, a source's screenshot or a thumbnail as a data address, stay under 8 MB).

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t taille_max_vers_page = 16 * 1024 * 1024;

// "Réponse de « twitch_get_user_info » refusée : 51 Mio, plus que les 16 Mio qu'une réponse peut porter
// jusqu'à la page"
std::string texte_reponse_trop_grande(std::string_view commande, std::size_t taille);
// "Événement « chat-messages » non transmis : 51 Mio, plus que les 16 Mio qu'un événement peut porter
// jusqu'à la page"
std::string texte_evenement_trop_grand(std::string_view evenement, std::size_t taille);
