#include "features/chat/twitch/irc/tampon_lignes.hpp"

namespace chat {

void TamponLignes::ajouter_texte(std::string_view texte) {
    tampon_.append(texte);
    coupe_aux_lf_ = true;
}

void TamponLignes::ajouter_binaire(std::string_view octets) {
    tampon_.append(octets);
    coupe_aux_lf_ = false;
}

std::optional<std::string> TamponLignes::suivante() {
    // Every CR LF line comes first; only then lone LFs end lines, and none of them can make a CR LF.
    if (const auto fin = tampon_.find("\r\n"); fin != std::string::npos) {
        std::string ligne = tampon_.substr(0, fin);
        tampon_.erase(0, fin + 2);
        return ligne;
    }
    while (coupe_aux_lf_) {
        const auto fin = tampon_.find('\n');
        if (fin == std::string::npos) break;
        std::string ligne = tampon_.substr(0, fin);
        tampon_.erase(0, fin + 1);
        while (ligne.ends_with('\r')) ligne.pop_back();
        if (!ligne.empty()) return ligne;
    }
    return std::nullopt;
}

}  // namespace chat
