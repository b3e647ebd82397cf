#include "features/chat/twitch/irc/tampon_lignes.hpp"

#include <utility>

namespace chat {

namespace {

constexpr auto absent = std::string_view::npos;

// Where what follows a dropped line begins in `trame`: after its first CR LF (`cr_avant`: the frame before
// ended with a CR), else, in a text frame, after its first LF; `absent` when the line goes on.
std::size_t apres_ligne_ignoree(std::string_view trame, bool texte, bool cr_avant) {
    if (cr_avant && trame.starts_with('\n')) return 1;
    if (const auto fin = trame.find("\r\n"); fin != absent) return fin + 2;
    if (const auto fin = trame.find('\n'); texte && fin != absent) return fin + 1;
    return absent;
}

}  // namespace

void TamponLignes::ajouter_texte(std::string texte) { ajouter(std::move(texte), true); }

void TamponLignes::ajouter_binaire(std::string octets) { ajouter(std::move(octets), false); }

void TamponLignes::ajouter(std::string trame, bool texte) {
    coupe_aux_lf_ = texte;
    crlf_epuises_ = false;
    if (ignore_) {
        const auto suite = apres_ligne_ignoree(trame, texte, cr_ignore_);
        if (suite == absent) {
            if (!trame.empty()) cr_ignore_ = trame.back() == '\r';
            return;
        }
        ignore_ = false;
        cr_ignore_ = false;
        trame.erase(0, suite);
    }
    donnees_.erase(0, curseur_);
    curseur_ = 0;
    if (donnees_.empty()) donnees_ = std::move(trame);
    else donnees_ += trame;
}

std::optional<std::string> TamponLignes::suivante() {
    const std::string_view donnees(donnees_);
    // Every CR LF line comes first; only then lone LFs end lines, and none of them can make a CR LF.
    while (!crlf_epuises_) {
        const auto fin = donnees.find("\r\n", curseur_);
        if (fin == absent) {
            crlf_epuises_ = true;
            break;
        }
        const auto ligne = donnees.substr(curseur_, fin - curseur_);
        curseur_ = fin + 2;
        if (ligne.size() > longueur_max) {
            ++ignorees_;
            continue;
        }
        return std::string(ligne);
    }
    while (coupe_aux_lf_) {
        const auto fin = donnees.find('\n', curseur_);
        if (fin == absent) break;
        auto ligne = donnees.substr(curseur_, fin - curseur_);
        curseur_ = fin + 1;
        while (ligne.ends_with('\r')) ligne.remove_suffix(1);
        if (ligne.empty()) continue;
        if (ligne.size() > longueur_max) {
            ++ignorees_;
            continue;
        }
        return std::string(ligne);
    }
    garder_reste();
    return std::nullopt;
}

// What is left waits for the next frame, unless it is already too long for a line: it is then dropped,
// and so is the rest of its line as it comes.
void TamponLignes::garder_reste() {
    if (donnees_.size() - curseur_ > longueur_max) {
        ++ignorees_;
        ignore_ = true;
        cr_ignore_ = donnees_.back() == '\r';
        std::string().swap(donnees_);
        curseur_ = 0;
        return;
    }
    donnees_.erase(0, curseur_);
    curseur_ = 0;
    // A large frame's room is not kept for a tail of a few bytes.
    if (donnees_.capacity() > 4 * longueur_max) donnees_.shrink_to_fit();
}

std::size_t TamponLignes::prendre_ignorees() { return std::exchange(ignorees_, 0); }

}  // namespace chat
