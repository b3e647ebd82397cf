#include "features/chat/twitch/irc/texte_sortant.hpp"

#include "lib/caracteres/caracteres.hpp"

namespace chat {

std::string preparer_texte_chat(std::string_view texte) {
    std::string propre;
    propre.reserve(texte.size());
    for (const char c : texte) {
        const auto octet = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') propre += ' ';
        else if (octet >= 0x20 && octet != 0x7F) propre += c;
    }
    std::size_t pos = 0;
    for (std::size_t gardes = 0; gardes < longueur_max_message && pos < propre.size(); ++gardes) {
        pos += caracteres::lire(propre, pos).taille;
    }
    if (pos < propre.size()) {
        propre.resize(pos);
        propre += "\u2026";
    }
    return propre;
}

std::string ligne_privmsg(std::string_view login, std::string_view texte) {
    std::string ligne = "PRIVMSG #";
    ligne.append(login).append(" :").append(texte).append("\r\n");
    return ligne;
}

std::string ligne_ping(std::string_view serveur) {
    std::string ligne = "PING :";
    ligne.append(serveur).append("\r\n");
    return ligne;
}

}  // namespace chat
