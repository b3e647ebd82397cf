#pragma once
// The lines the chat sends to the server. Nothing the page or the vault gives can add a line of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace chat {

inline constexpr std::size_t longueur_max_message = 480;  // Unicode scalar values

// A text made fit for one PRIVMSG: CR and LF become blanks, other control characters are removed, and
// past 480 characters the first 480 are kept and followed by "…".
std::string preparer_texte_chat(std::string_view texte);

std::string ligne_privmsg(std::string_view login, std::string_view texte);  // "PRIVMSG #{login} :{texte}\r\n"
std::string ligne_ping(std::string_view serveur);                           // "PING :{serveur}\r\n"

}  // namespace chat
