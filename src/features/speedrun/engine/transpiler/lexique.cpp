#include "features/speedrun/engine/transpiler/lexique.hpp"

#include <array>

namespace speedrun::transpiler {

bool Lexique::lire_code(char octet) {
    if (octet == '"') {
        const bool verbatim = precedent_ == '@' || (precedent_ == '$' && avant_precedent_ == '@');
        etat_ = verbatim ? Etat::verbatim : Etat::chaine;
        return false;
    }
    if (octet == '\'') {
        etat_ = Etat::caractere;
        return false;
    }
    if (octet == '/') etat_ = Etat::barre;
    avant_precedent_ = precedent_;
    precedent_ = octet;
    return true;
}

bool Lexique::lire(char octet) {
    // Back to code after a literal or a comment: the bytes before it say nothing about the next literal.
    const auto retour_au_code = [&] {
        etat_ = Etat::code;
        precedent_ = 0;
        avant_precedent_ = 0;
    };
    switch (etat_) {
        case Etat::code: return lire_code(octet);
        case Etat::barre:
            if (octet == '/' || octet == '*') {
                etat_ = octet == '/' ? Etat::ligne : Etat::bloc;
                return false;
            }
            etat_ = Etat::code;
            return lire_code(octet);
        case Etat::chaine:
        case Etat::caractere: {
            const char fermant = etat_ == Etat::chaine ? '"' : '\'';
            if (octet == '\n') {
                retour_au_code();
                return lire_code(octet);
            }
            if (octet == fermant) retour_au_code();
            else if (octet == '\\') etat_ = etat_ == Etat::chaine ? Etat::chaine_echappe : Etat::caractere_echappe;
            return false;
        }
        case Etat::chaine_echappe:
        case Etat::caractere_echappe:
            if (octet == '\n') {
                retour_au_code();
                return lire_code(octet);
            }
            etat_ = etat_ == Etat::chaine_echappe ? Etat::chaine : Etat::caractere;
            return false;
        case Etat::verbatim:
            if (octet == '"') etat_ = Etat::verbatim_guillemet;
            return false;
        case Etat::verbatim_guillemet:
            if (octet == '"') {
                etat_ = Etat::verbatim;
                return false;
            }
            retour_au_code();
            return lire_code(octet);
        case Etat::ligne:
            if (octet != '\n') return false;
            retour_au_code();
            return lire_code(octet);
        case Etat::bloc:
            if (octet == '*') etat_ = Etat::bloc_etoile;
            return false;
        case Etat::bloc_etoile:
            if (octet == '/') retour_au_code();
            else if (octet != '*') etat_ = Etat::bloc;
            return false;
    }
    return true;
}

bool Lexique::en_code() const { return etat_ == Etat::code || etat_ == Etat::barre; }

namespace {

// The bytes that stop a run, as a table: this scan runs over every byte of every pass that needs it.
struct Arrets {
    std::array<bool, 256> table{};
    constexpr explicit Arrets(std::string_view octets) {
        for (const char o : octets) table[static_cast<unsigned char>(o)] = true;
    }
    std::size_t premier(std::string_view texte, std::size_t pos) const {
        while (pos < texte.size() && !table[static_cast<unsigned char>(texte[pos])]) ++pos;
        return pos;
    }
};

constexpr Arrets arrets_code("\"'/");
constexpr Arrets arrets_chaine("\"\\\n");
constexpr Arrets arrets_caractere("'\\\n");

std::size_t premier(std::string_view texte, std::size_t pos, char octet) {
    const auto fin = texte.find(octet, pos);
    return fin == std::string_view::npos ? texte.size() : fin;
}

}  // namespace

std::size_t Lexique::sauter(std::string_view texte, std::size_t pos) {
    switch (etat_) {
        case Etat::code: {
            const std::size_t fin = arrets_code.premier(texte, pos);
            // Only the last two bytes of a run can be the "@" or "$@" of a verbatim literal.
            if (fin >= pos + 2) avant_precedent_ = texte[fin - 2];
            else if (fin == pos + 1) avant_precedent_ = precedent_;
            if (fin > pos) precedent_ = texte[fin - 1];
            return fin;
        }
        case Etat::chaine: return arrets_chaine.premier(texte, pos);
        case Etat::caractere: return arrets_caractere.premier(texte, pos);
        case Etat::verbatim: return premier(texte, pos, '"');
        case Etat::ligne: return premier(texte, pos, '\n');
        case Etat::bloc: return premier(texte, pos, '*');
        default: return pos;
    }
}

CarteCode::CarteCode(std::string_view texte) : hors_code_(texte.size(), 0) {
    Lexique lexique;
    std::size_t i = 0;
    while (i < texte.size()) {
        const bool en_code = lexique.en_code();
        const std::size_t fin = lexique.sauter(texte, i);
        if (!en_code) std::fill(hors_code_.begin() + i, hors_code_.begin() + fin, 1);
        if (fin >= texte.size()) break;
        const bool code = lexique.lire(texte[fin]);
        hors_code_[fin] = code ? 0 : 1;
        // The "/" that opened the comment was read as code.
        if (!code && fin > 0 && hors_code_[fin - 1] == 0 && texte[fin - 1] == '/' &&
            (texte[fin] == '/' || texte[fin] == '*')) {
            hors_code_[fin - 1] = 1;
        }
        i = fin + 1;
    }
}

std::size_t fin_litteral(std::string_view texte, std::size_t pos) {
    constexpr std::array<std::string_view, 8> ouvrants = {"\"", "'", "//", "/*", "@\"", "$\"", "$@\"", "@$\""};
    if (pos >= texte.size() || std::string_view("\"'/@$").find(texte[pos]) == std::string_view::npos) return pos;
    const auto reste = texte.substr(pos);
    bool ouvre = false;
    for (const auto o : ouvrants) ouvre = ouvre || reste.starts_with(o);
    if (!ouvre) return pos;
    Lexique lexique;
    bool dedans = false;
    for (std::size_t i = pos; i < texte.size(); ++i) {
        const bool code = lexique.lire(texte[i]);
        if (!code) dedans = true;
        else if (dedans) return i;
    }
    return texte.size();
}

}  // namespace speedrun::transpiler
