// Records read straight from text, in one pass: the record's fields are checked as they are met, values
// of undeclared keys are scanned and dropped, and every fault knows where it stopped. A fault caused by a
// character names the position just after it; a fault at the end of the text names the end.

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "lib/lecture_json.hpp"
#include "lib/nombres.hpp"
#include "lib/utf8.hpp"

namespace lecture_json {
namespace {

struct Nombre {
    std::string_view texte;  // as written
    bool flottant = false;   // has a fraction or an exponent
    bool negatif = false;
    std::optional<std::uint64_t> valeur_absolue;  // integers only; none beyond 2^64-1

    std::string decrire() const {
        return fmt::format("{} `{}`", flottant ? "floating point" : "integer", texte);
    }
};

class Lecteur {
public:
    Lecteur(std::string_view texte, CleRepetee cles_repetees) : texte_(texte), cles_repetees_(cles_repetees) {}

    std::unexpected<std::string> faute(std::string_view message) const {
        return echec(fmt::format("{} at line {} column {}", message, ligne_, colonne_));
    }
    // A fault caused by the character at hand: it is counted in the position (none at the end).
    std::unexpected<std::string> faute_sur_caractere(std::string_view message) {
        if (!fini()) avancer();
        return faute(message);
    }

    bool fini() const { return pos_ >= texte_.size(); }

    void avancer() {
        const auto octet = static_cast<unsigned char>(texte_[pos_++]);
        if (octet == '\n') {
            ++ligne_;
            colonne_ = 0;
        } else if ((octet & 0xC0) != 0x80) {
            ++colonne_;  // a continuation byte belongs to the character already counted
        }
    }

    void sauter_blancs() {
        while (!fini()) {
            const char c = texte_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            avancer();
        }
    }

    // The next character after blanks; -1 at the end.
    int suivant() {
        sauter_blancs();
        return fini() ? -1 : static_cast<unsigned char>(texte_[pos_]);
    }

    Resultat<Json> enregistrement(const Schema& schema) {
        const int c = suivant();
        if (c == '{') return objet(schema);
        if (c == '[' && schema.forme == Forme::objet_ou_sequence) return sequence(schema);
        return type_faux(fmt::format("struct {}", schema.nom));
    }

    Resultat<Json> valeur_quelconque() {
        Json lu;
        if (auto r = valeur(&lu); !r) return std::unexpected(std::move(r.error()));
        return lu;
    }

    Resultat<void> fin_du_texte() {
        sauter_blancs();
        if (!fini()) return faute_sur_caractere("trailing characters");
        return {};
    }

private:
    // ---- values ----

    Resultat<void> ouvrir() {
        avancer();
        if (++profondeur_ >= profondeur_json_max) return faute(texte_profondeur_excessive);
        return {};
    }
    void fermer() {
        avancer();
        --profondeur_;
    }

    static bool chiffre(int c) { return c >= '0' && c <= '9'; }

    Resultat<std::string> chaine() {
        avancer();  // the opening quote
        std::string sortie;
        for (;;) {
            if (fini()) return faute("EOF while parsing a string");
            const char c = texte_[pos_];
            if (c == '"') {
                avancer();
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return faute_sur_caractere("control character (\\u0000-\\u001F) found while parsing a string");
            }
            avancer();
            if (c != '\\') {
                sortie += c;
                continue;
            }
            if (fini()) return faute("EOF while parsing a string");
            const char echappe = texte_[pos_];
            avancer();
            switch (echappe) {
                case '"': sortie += '"'; break;
                case '\\': sortie += '\\'; break;
                case '/': sortie += '/'; break;
                case 'b': sortie += '\b'; break;
                case 'f': sortie += '\f'; break;
                case 'n': sortie += '\n'; break;
                case 'r': sortie += '\r'; break;
                case 't': sortie += '\t'; break;
                case 'u':
                    if (auto r = unicode(sortie); !r) return std::unexpected(std::move(r.error()));
                    break;
                default: return faute("invalid escape");
            }
        }
        if (!utf8_valide(sortie)) return faute("invalid unicode code point");
        return sortie;
    }

    // Steps over a string that is dropped: one without escapes is checked in place, without building it;
    // any other is read by `chaine`, which also names the fault.
    Resultat<void> sauter_chaine() {
        const std::size_t debut = pos_ + 1;
        std::size_t fin = debut;
        // Eight bytes at a time while none is a quote, a backslash, a control character or beyond ASCII.
        while (fin + 8 <= texte_.size() && !octet_special(huit_octets(fin))) fin += 8;
        bool ascii = true;
        while (fin < texte_.size()) {
            const auto octet = static_cast<unsigned char>(texte_[fin]);
            if (octet == '"' || octet == '\\' || octet < 0x20) break;
            ascii = ascii && octet < 0x80;
            ++fin;
        }
        const std::string_view contenu = texte_.substr(debut, fin - debut);
        if (fin >= texte_.size() || texte_[fin] != '"' || (!ascii && !utf8_valide(contenu))) {
            if (auto lu = chaine(); !lu) return std::unexpected(std::move(lu.error()));
            return {};
        }
        // No line feed inside (control characters stop the scan): only the column moves.
        std::size_t caracteres = contenu.size();
        if (!ascii) {
            caracteres = 0;
            for (const char c : contenu) caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        colonne_ += caracteres + 2;
        pos_ = fin + 1;
        return {};
    }

    std::uint64_t huit_octets(std::size_t pos) const {
        std::uint64_t mot = 0;
        std::memcpy(&mot, texte_.data() + pos, sizeof mot);
        return mot;
    }
    // Whether one of the eight bytes is '"', '\\', below 0x20 or from 0x80 (the usual bit tricks: a byte
    // equal to zero, or below n, sets its high bit in `(x - 0x01…) & ~x & 0x80…`).
    static bool octet_special(std::uint64_t mot) {
        constexpr std::uint64_t uns = 0x0101010101010101ULL;
        constexpr std::uint64_t hauts = 0x8080808080808080ULL;
        const auto nul = [](std::uint64_t x) { return (x - uns) & ~x & hauts; };
        const std::uint64_t sous_20 = (mot - 0x20 * uns) & ~mot & hauts;
        return ((mot & hauts) | sous_20 | nul(mot ^ ('"' * uns)) | nul(mot ^ ('\\' * uns))) != 0;
    }

    Resultat<void> unicode(std::string& sortie) {
        auto unite = hexa4();
        if (!unite) return std::unexpected(std::move(unite.error()));
        char32_t point = *unite;
        if (point >= 0xDC00 && point <= 0xDFFF) return faute("lone trailing surrogate in hex escape");
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (texte_.substr(pos_, 2) != "\\u") return faute("lone leading surrogate in hex escape");
            avancer();
            avancer();
            auto basse = hexa4();
            if (!basse) return std::unexpected(std::move(basse.error()));
            if (*basse < 0xDC00 || *basse > 0xDFFF) return faute("lone leading surrogate in hex escape");
            point = 0x10000 + ((point - 0xD800) << 10) + (*basse - 0xDC00);
        }
        ajouter_utf8(sortie, point);
        return {};
    }

    Resultat<char32_t> hexa4() {
        char32_t valeur = 0;
        for (int i = 0; i < 4; ++i) {
            if (fini()) return faute("EOF while parsing a string");
            const char c = texte_[pos_];
            int chiffre = -1;
            if (c >= '0' && c <= '9') chiffre = c - '0';
            else if (c >= 'a' && c <= 'f') chiffre = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') chiffre = c - 'A' + 10;
            if (chiffre < 0) return faute_sur_caractere("invalid escape");
            valeur = valeur * 16 + static_cast<char32_t>(chiffre);
            avancer();
        }
        return valeur;
    }

    int ici() const { return fini() ? -1 : static_cast<unsigned char>(texte_[pos_]); }

    Resultat<Nombre> nombre() {
        const std::size_t debut = pos_;
        Nombre n;
        if (ici() == '-') {
            n.negatif = true;
            avancer();
        }
        const std::size_t debut_entier = pos_;
        if (!chiffre(ici())) return faute_sur_caractere("invalid number");
        if (ici() == '0') avancer();
        else while (chiffre(ici())) avancer();
        const std::string_view entier = texte_.substr(debut_entier, pos_ - debut_entier);
        if (ici() == '.') {
            avancer();
            if (!chiffre(ici())) return faute_sur_caractere("invalid number");
            while (chiffre(ici())) avancer();
            n.flottant = true;
        }
        if (ici() == 'e' || ici() == 'E') {
            avancer();
            if (ici() == '+' || ici() == '-') avancer();
            if (!chiffre(ici())) return faute_sur_caractere("invalid number");
            while (chiffre(ici())) avancer();
            n.flottant = true;
        }
        n.texte = texte_.substr(debut, pos_ - debut);
        std::uint64_t valeur = 0;
        if (std::from_chars(entier.data(), entier.data() + entier.size(), valeur).ec == std::errc()) {
            n.valeur_absolue = valeur;
        }
        return n;
    }

    static double en_double(const Nombre& n) { return double_json(n.texte); }

    // The value a parse of the whole text would give: integers that do not fit become floats.
    static Json en_json(const Nombre& n) {
        if (!n.flottant && n.valeur_absolue) {
            constexpr auto max_negatif = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
            if (!n.negatif) return Json(*n.valeur_absolue);
            if (*n.valeur_absolue <= max_negatif) return Json(static_cast<std::int64_t>(0 - *n.valeur_absolue));
        }
        return Json(en_double(n));
    }

    Resultat<std::string_view> litteral() {
        const char premier = texte_[pos_];
        const std::string_view attendu = premier == 't' ? "true" : premier == 'f' ? "false" : "null";
        for (const char c : attendu) {
            if (fini()) return faute("EOF while parsing a value");
            if (texte_[pos_] != c) return faute_sur_caractere("expected value");
            avancer();
        }
        return attendu;
    }

    // Reads any value; builds it into `sortie` unless it is null (a value dropped).
    Resultat<void> valeur(Json* sortie) {
        const int c = suivant();
        switch (c) {
            case -1: return faute("EOF while parsing a value");
            case '"': {
                if (!sortie) return sauter_chaine();
                auto texte = chaine();
                if (!texte) return std::unexpected(std::move(texte.error()));
                *sortie = std::move(*texte);
                return {};
            }
            case 't':
            case 'f':
            case 'n': {
                auto mot = litteral();
                if (!mot) return std::unexpected(std::move(mot.error()));
                if (sortie) *sortie = *mot == "null" ? Json(nullptr) : Json(*mot == "true");
                return {};
            }
            case '{':
            case '[': return conteneur(c == '{', sortie);
            default: {
                if (c != '-' && !chiffre(c)) return faute_sur_caractere("expected value");
                auto n = nombre();
                if (!n) return std::unexpected(std::move(n.error()));
                if (sortie) *sortie = en_json(*n);
                return {};
            }
        }
    }

    // An object keeps the last value of a repeated key, where its first one stood.
    Resultat<void> conteneur(bool est_objet, Json* sortie) {
        if (auto r = ouvrir(); !r) return r;
        if (sortie) *sortie = est_objet ? Json::object() : Json::array();
        const char fermante = est_objet ? '}' : ']';
        if (suivant() == fermante) {
            fermer();
            return {};
        }
        for (;;) {
            Json element;
            Json* cible = sortie ? &element : nullptr;
            if (est_objet && !sortie) {
                if (suivant() != '"') return faute_sur_caractere("key must be a string");
                if (auto r = sauter_chaine(); !r) return r;
                if (auto r = deux_points(); !r) return r;
                if (auto r = valeur(nullptr); !r) return r;
            } else if (est_objet) {
                if (suivant() != '"') return faute_sur_caractere("key must be a string");
                auto cle = chaine();
                if (!cle) return std::unexpected(std::move(cle.error()));
                if (auto r = deux_points(); !r) return r;
                if (auto r = valeur(cible); !r) return r;
                if (sortie) (*sortie)[std::move(*cle)] = std::move(element);
            } else {
                if (auto r = valeur(cible); !r) return r;
                if (sortie) sortie->push_back(std::move(element));
            }
            const int apres = suivant();
            if (apres == fermante) {
                fermer();
                return {};
            }
            if (apres != ',') return faute_sur_caractere(est_objet ? "expected `,` or `}`" : "expected `,` or `]`");
            avancer();
        }
    }

    Resultat<void> deux_points() {
        if (suivant() != ':') return faute_sur_caractere("expected `:`");
        avancer();
        return {};
    }

    // Reads the value at hand only as far as a fault needs to name it, then fails: scalars are read
    // whole, a container up to its opening bracket.
    std::unexpected<std::string> type_faux(std::string_view attendu) {
        const int c = suivant();
        std::string trouve;
        switch (c) {
            case -1: return faute("EOF while parsing a value");
            case '{': avancer(); return faute(type_invalide("map", attendu));
            case '[': avancer(); return faute(type_invalide("sequence", attendu));
            case '"': {
                auto texte = chaine();
                if (!texte) return std::unexpected(std::move(texte.error()));
                trouve = fmt::format("string {}", json_compact(Json(std::move(*texte))));
                break;
            }
            case 't':
            case 'f':
            case 'n': {
                auto mot = litteral();
                if (!mot) return std::unexpected(std::move(mot.error()));
                trouve = *mot == "null" ? std::string("null") : fmt::format("boolean `{}`", *mot);
                break;
            }
            default: {
                if (c != '-' && !chiffre(c)) return faute_sur_caractere("expected value");
                auto n = nombre();
                if (!n) return std::unexpected(std::move(n.error()));
                trouve = n->decrire();
            }
        }
        return faute(type_invalide(trouve, attendu));
    }

    // An array whose elements `lire` reads one after the other.
    template <class Lire>
    Resultat<Json> tableau(Lire&& lire) {
        if (auto r = ouvrir(); !r) return std::unexpected(std::move(r.error()));
        Json liste = Json::array();
        if (suivant() == ']') {
            fermer();
            return liste;
        }
        for (;;) {
            auto element = lire();
            if (!element) return std::unexpected(std::move(element.error()));
            liste.push_back(std::move(*element));
            const int apres = suivant();
            if (apres == ']') {
                fermer();
                return liste;
            }
            if (apres != ',') return faute_sur_caractere("expected `,` or `]`");
            avancer();
        }
    }

    static Resultat<std::optional<Json>> en_champ(Resultat<Json>&& lu) {
        if (!lu) return std::unexpected(std::move(lu.error()));
        return std::optional<Json>(std::move(*lu));
    }

    // ---- records ----

    // One field's value; nothing when it reads as absent.
    Resultat<std::optional<Json>> champ(const Champ& champ) {
        const int c = suivant();
        if (c == 'n' && champ.presence == Presence::nul_ou_absent) {
            if (auto mot = litteral(); !mot) return std::unexpected(std::move(mot.error()));
            return std::optional<Json>();
        }
        switch (champ.genre) {
            case Genre::texte: {
                if (c != '"') return type_faux(attendu(champ));
                auto texte = chaine();
                if (!texte) return std::unexpected(std::move(texte.error()));
                return std::optional<Json>(std::move(*texte));
            }
            case Genre::booleen: {
                if (c != 't' && c != 'f') return type_faux(attendu(champ));
                auto mot = litteral();
                if (!mot) return std::unexpected(std::move(mot.error()));
                return std::optional<Json>(*mot == "true");
            }
            case Genre::u8:
            case Genre::u16:
            case Genre::u32:
            case Genre::u64:
            case Genre::i64:
            case Genre::f32:
            case Genre::f64: return nombre_du_champ(champ);
            case Genre::textes: {
                if (c != '[') return type_faux(attendu(champ));
                constexpr Champ element{"", Genre::texte};
                return en_champ(tableau([&]() -> Resultat<Json> {
                    auto lu = this->champ(element);
                    if (!lu) return std::unexpected(std::move(lu.error()));
                    return std::move(**lu);
                }));
            }
            case Genre::valeur: {
                Json lu;
                if (auto r = valeur(&lu); !r) return std::unexpected(std::move(r.error()));
                return std::optional<Json>(std::move(lu));
            }
            case Genre::texte_json: {
                const std::size_t debut = pos_;
                if (auto r = valeur(nullptr); !r) return std::unexpected(std::move(r.error()));
                return std::optional<Json>(std::string(texte_.substr(debut, pos_ - debut)));
            }
            case Genre::enregistrement:
                if (c != '{' && c != '[') return type_faux(attendu(champ));
                return en_champ(enregistrement(*champ.schema));
            case Genre::liste: {
                if (c != '[') return type_faux(attendu(champ));
                return en_champ(tableau([&] { return enregistrement(*champ.schema); }));
            }
        }
        return type_faux(attendu(champ));
    }

    Resultat<std::optional<Json>> nombre_du_champ(const Champ& champ) {
        const int c = suivant();
        const std::string attendu_ici = attendu(champ);
        if (c != '-' && !chiffre(c)) return type_faux(attendu_ici);
        auto n = nombre();
        if (!n) return std::unexpected(std::move(n.error()));
        if (champ.genre == Genre::f64) return std::optional<Json>(en_double(*n));
        if (champ.genre == Genre::f32) return std::optional<Json>(static_cast<double>(arrondir_f32(en_double(*n))));
        if (n->flottant) return faute(type_invalide(n->decrire(), attendu_ici));
        const auto absolue = n->valeur_absolue;
        if (champ.genre == Genre::i64) {
            constexpr auto max_i64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (!absolue || *absolue > max_i64 + (n->negatif ? 1 : 0)) {
                return faute(valeur_invalide(n->decrire(), attendu_ici));
            }
            return std::optional<Json>(n->negatif ? static_cast<std::int64_t>(0 - *absolue)
                                                  : static_cast<std::int64_t>(*absolue));
        }
        std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max();
        if (champ.genre == Genre::u8) maximum = std::numeric_limits<std::uint8_t>::max();
        else if (champ.genre == Genre::u16) maximum = std::numeric_limits<std::uint16_t>::max();
        else if (champ.genre == Genre::u32) maximum = std::numeric_limits<std::uint32_t>::max();
        if (!absolue || *absolue > maximum || (n->negatif && *absolue != 0)) {  // "-0" is zero
            return faute(valeur_invalide(n->decrire(), attendu_ici));
        }
        return std::optional<Json>(*absolue);
    }

    Resultat<Json> objet(const Schema& schema) {
        if (auto r = ouvrir(); !r) return std::unexpected(std::move(r.error()));
        std::vector<std::optional<Json>> valeurs(schema.champs.size());
        std::vector<bool> vus(schema.champs.size(), false);
        if (suivant() == '}') {
            fermer();
        } else {
            for (;;) {
                if (suivant() != '"') return faute_sur_caractere("key must be a string");
                auto cle = chaine();
                if (!cle) return std::unexpected(std::move(cle.error()));
                std::size_t indice = 0;
                while (indice < schema.champs.size() && schema.champs[indice].cle != *cle) ++indice;
                const bool declare = indice < schema.champs.size();
                if (declare && vus[indice] && cles_repetees_ == CleRepetee::refusee) return faute(champ_double(*cle));
                if (auto r = deux_points(); !r) return std::unexpected(std::move(r.error()));
                if (!declare) {
                    if (auto r = valeur(nullptr); !r) return std::unexpected(std::move(r.error()));
                } else {
                    auto lu = champ(schema.champs[indice]);
                    if (!lu) return std::unexpected(std::move(lu.error()));
                    valeurs[indice] = std::move(*lu);
                    vus[indice] = true;
                }
                const int apres = suivant();
                if (apres == '}') {
                    fermer();
                    break;
                }
                if (apres != ',') return faute_sur_caractere("expected `,` or `}`");
                avancer();
            }
        }
        Json objet = Json::object();
        for (std::size_t i = 0; i < schema.champs.size(); ++i) {
            const auto& champ = schema.champs[i];
            if (!vus[i] && champ.presence == Presence::requise) return faute(champ_manquant(champ.cle));
            if (valeurs[i]) objet[std::string(champ.cle)] = std::move(*valeurs[i]);
        }
        return objet;
    }

    // Every field's value in declaration order, optional ones included.
    Resultat<Json> sequence(const Schema& schema) {
        if (auto r = ouvrir(); !r) return std::unexpected(std::move(r.error()));
        Json objet = Json::object();
        std::size_t lus = 0;
        for (; lus < schema.champs.size(); ++lus) {
            const int c = suivant();
            if (c == ']') {
                fermer();
                return faute(longueur_invalide(lus, schema));
            }
            if (lus > 0) {
                if (c != ',') return faute_sur_caractere("expected `,` or `]`");
                avancer();
            }
            const auto& champ = schema.champs[lus];
            auto lu = this->champ(champ);
            if (!lu) return std::unexpected(std::move(lu.error()));
            if (*lu) objet[std::string(champ.cle)] = std::move(**lu);
        }
        if (suivant() == ']') {
            fermer();
            return objet;
        }
        // More values than fields: count them for the description.
        while (suivant() == ',') {
            avancer();
            if (auto r = valeur(nullptr); !r) return std::unexpected(std::move(r.error()));
            ++lus;
        }
        if (suivant() != ']') return faute_sur_caractere("expected `,` or `]`");
        fermer();
        return faute(longueur_excessive(lus));
    }

    std::string_view texte_;
    CleRepetee cles_repetees_;
    std::size_t pos_ = 0;
    std::size_t ligne_ = 1;
    std::size_t colonne_ = 0;
    std::size_t profondeur_ = 0;
};

}  // namespace

Resultat<Json> lire_valeur_texte(std::string_view texte) {
    Lecteur lecteur(texte, CleRepetee::derniere);
    auto valeur = lecteur.valeur_quelconque();
    if (!valeur) return valeur;
    if (auto fin = lecteur.fin_du_texte(); !fin) return std::unexpected(std::move(fin.error()));
    return valeur;
}

Resultat<Json> lire_enregistrement_texte(std::string_view texte, const Schema& schema, CleRepetee cles_repetees) {
    Lecteur lecteur(texte, cles_repetees);
    if (lecteur.suivant() == -1) return lecteur.faute("EOF while parsing a value");
    auto enregistrement = lecteur.enregistrement(schema);
    if (!enregistrement) return enregistrement;
    if (auto fin = lecteur.fin_du_texte(); !fin) return std::unexpected(std::move(fin.error()));
    return enregistrement;
}

}  // namespace lecture_json
