#include "features/twitch/lecture_stricte.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "lib/utf8.hpp"

namespace twitch {
namespace {

constexpr int profondeur_max = 128;  // skipped values nest no deeper: the stack stays bounded

struct Nombre {
    enum class Genre { entier, flottant } genre = Genre::entier;
    std::string_view texte;
    bool negatif = false;
    std::optional<std::uint64_t> valeur_absolue;  // none: beyond 2^64-1
};

class Lecteur {
public:
    explicit Lecteur(std::string_view texte) : texte_(texte) {}

    std::unexpected<std::string> faute(std::string_view message) const {
        return echec(fmt::format("{} at line {} column {}", message, ligne_, colonne_));
    }

    void sauter_blancs() {
        while (pos_ < texte_.size()) {
            const char c = texte_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            avancer();
        }
    }

    // The next byte after blanks, 0 at the end.
    char suivant() {
        sauter_blancs();
        return pos_ < texte_.size() ? texte_[pos_] : '\0';
    }

    bool fini() const { return pos_ >= texte_.size(); }

    void avancer() {
        const auto octet = static_cast<unsigned char>(texte_[pos_++]);
        if (octet == '\n') {
            ++ligne_;
            colonne_ = 0;
        } else if ((octet & 0xC0) != 0x80) {
            ++colonne_;  // columns count characters, not continuation bytes
        }
    }

    Resultat<void> attendre(char attendu, std::string_view message) {
        if (suivant() != attendu) return faute(message);
        avancer();
        return {};
    }

    Resultat<std::string> lire_chaine() {
        avancer();  // the opening quote
        std::string sortie;
        for (;;) {
            if (fini()) return faute("EOF while parsing a string");
            const char c = texte_[pos_];
            if (c == '"') {
                avancer();
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20) return faute("control character (\\u0000-\\u001F) found while parsing a string");
            if (c != '\\') {
                sortie += c;
                avancer();
                continue;
            }
            avancer();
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
                case 'u': {
                    auto point = lire_unicode(sortie);
                    if (!point) return std::unexpected(std::move(point.error()));
                    break;
                }
                default: return faute("invalid escape");
            }
        }
        if (!utf8_valide(sortie)) return faute("invalid unicode code point");
        return sortie;
    }

    Resultat<Nombre> lire_nombre() {
        const std::size_t debut = pos_;
        Nombre nombre;
        if (texte_[pos_] == '-') {
            nombre.negatif = true;
            avancer();
        }
        const auto chiffres = [&] {
            std::size_t n = 0;
            while (!fini() && texte_[pos_] >= '0' && texte_[pos_] <= '9') {
                avancer();
                ++n;
            }
            return n;
        };
        const std::size_t debut_entier = pos_;
        if (fini() || texte_[pos_] < '0' || texte_[pos_] > '9') return faute("invalid number");
        if (texte_[pos_] == '0') avancer();
        else chiffres();
        const std::string_view partie_entiere = texte_.substr(debut_entier, pos_ - debut_entier);
        if (!fini() && texte_[pos_] == '.') {
            avancer();
            if (chiffres() == 0) return faute("invalid number");
            nombre.genre = Nombre::Genre::flottant;
        }
        if (!fini() && (texte_[pos_] == 'e' || texte_[pos_] == 'E')) {
            avancer();
            if (!fini() && (texte_[pos_] == '+' || texte_[pos_] == '-')) avancer();
            if (chiffres() == 0) return faute("invalid number");
            nombre.genre = Nombre::Genre::flottant;
        }
        nombre.texte = texte_.substr(debut, pos_ - debut);
        std::uint64_t valeur = 0;
        const auto [fin, erreur] = std::from_chars(partie_entiere.data(), partie_entiere.data() + partie_entiere.size(), valeur);
        if (erreur == std::errc()) nombre.valeur_absolue = valeur;
        return nombre;
    }

    // What stands at the current position, consumed, as a fault description names it.
    Resultat<std::string> decrire_valeur() {
        switch (suivant()) {
            case '"': {
                auto chaine = lire_chaine();
                if (!chaine) return chaine;
                return fmt::format("string {}", Json(*chaine).dump(-1, ' ', false, Json::error_handler_t::replace));
            }
            case '{': return std::string("map");
            case '[': return std::string("sequence");
            case 't':
            case 'f':
            case 'n': {
                auto litteral = lire_litteral();
                if (!litteral) return std::unexpected(std::move(litteral.error()));
                if (*litteral == "null") return std::string("null");
                return fmt::format("boolean `{}`", *litteral);
            }
            case '\0': return faute("EOF while parsing a value");
            default: {
                if (texte_[pos_] != '-' && (texte_[pos_] < '0' || texte_[pos_] > '9')) return faute("expected value");
                auto nombre = lire_nombre();
                if (!nombre) return std::unexpected(std::move(nombre.error()));
                return decrire(*nombre);
            }
        }
    }

    static std::string decrire(const Nombre& nombre) {
        if (nombre.genre == Nombre::Genre::flottant) return fmt::format("floating point `{}`", nombre.texte);
        return fmt::format("integer `{}`", nombre.texte);
    }

    Resultat<std::string_view> lire_litteral() {
        for (const std::string_view litteral : {"true", "false", "null"}) {
            if (texte_.substr(pos_).starts_with(litteral)) {
                for (std::size_t i = 0; i < litteral.size(); ++i) avancer();
                return litteral;
            }
        }
        return faute("expected value");
    }

    Resultat<void> sauter_valeur(int profondeur) {
        if (profondeur > profondeur_max) return faute("recursion limit exceeded");
        const char c = suivant();
        if (c == '{' || c == '[') {
            const char fermante = c == '{' ? '}' : ']';
            avancer();
            if (suivant() == fermante) {
                avancer();
                return {};
            }
            for (;;) {
                if (c == '{') {
                    if (suivant() != '"') return faute("key must be a string");
                    if (auto cle = lire_chaine(); !cle) return std::unexpected(std::move(cle.error()));
                    if (auto r = attendre(':', "expected `:`"); !r) return r;
                }
                if (auto r = sauter_valeur(profondeur + 1); !r) return r;
                const char apres = suivant();
                if (apres == fermante) {
                    avancer();
                    return {};
                }
                if (apres != ',') return faute(c == '{' ? "expected `,` or `}`" : "expected `,` or `]`");
                avancer();
            }
        }
        auto description = decrire_valeur();
        if (!description) return std::unexpected(std::move(description.error()));
        return {};
    }

private:
    Resultat<void> lire_unicode(std::string& sortie) {
        auto unite = lire_hexa4();
        if (!unite) return std::unexpected(std::move(unite.error()));
        char32_t point = *unite;
        if (point >= 0xDC00 && point <= 0xDFFF) return faute("lone trailing surrogate in hex escape");
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (texte_.substr(pos_, 2) != "\\u") return faute("lone leading surrogate in hex escape");
            avancer();
            avancer();
            auto basse = lire_hexa4();
            if (!basse) return std::unexpected(std::move(basse.error()));
            if (*basse < 0xDC00 || *basse > 0xDFFF) return faute("lone leading surrogate in hex escape");
            point = 0x10000 + ((point - 0xD800) << 10) + (*basse - 0xDC00);
        }
        ajouter_utf8(sortie, point);
        return {};
    }

    Resultat<char32_t> lire_hexa4() {
        char32_t valeur = 0;
        for (int i = 0; i < 4; ++i) {
            if (fini()) return faute("EOF while parsing a string");
            const char c = texte_[pos_];
            int chiffre = -1;
            if (c >= '0' && c <= '9') chiffre = c - '0';
            else if (c >= 'a' && c <= 'f') chiffre = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') chiffre = c - 'A' + 10;
            if (chiffre < 0) return faute("invalid escape");
            valeur = valeur * 16 + static_cast<char32_t>(chiffre);
            avancer();
        }
        return valeur;
    }

    std::string_view texte_;
    std::size_t pos_ = 0;
    std::size_t ligne_ = 1;
    std::size_t colonne_ = 0;
};

// One field's value; none for an optional field given as null.
Resultat<std::optional<Json>> lire_champ(Lecteur& lecteur, GenreChamp genre) {
    const char c = lecteur.suivant();
    const auto type_faux = [&]() -> Resultat<std::optional<Json>> {
        auto trouve = lecteur.decrire_valeur();
        if (!trouve) return std::unexpected(std::move(trouve.error()));
        return lecteur.faute(description::type_invalide(*trouve, description::attendu(genre)));
    };
    if (c == 'n' && est_optionnel(genre)) {
        // "null" is the only literal that starts with this letter.
        if (auto litteral = lecteur.lire_litteral(); !litteral) return std::unexpected(std::move(litteral.error()));
        return std::optional<Json>();
    }
    switch (genre) {
        case GenreChamp::texte:
        case GenreChamp::texte_optionnel: {
            if (c != '"') return type_faux();
            auto chaine = lecteur.lire_chaine();
            if (!chaine) return std::unexpected(std::move(chaine.error()));
            return std::optional<Json>(std::move(*chaine));
        }
        case GenreChamp::u64:
        case GenreChamp::i64:
        case GenreChamp::nombre: {
            if (c != '-' && (c < '0' || c > '9')) return type_faux();
            auto nombre = lecteur.lire_nombre();
            if (!nombre) return std::unexpected(std::move(nombre.error()));
            if (genre == GenreChamp::nombre) {
                double valeur = 0;
                std::from_chars(nombre->texte.data(), nombre->texte.data() + nombre->texte.size(), valeur);
                return std::optional<Json>(valeur);
            }
            const auto attendu = description::attendu(genre);
            if (nombre->genre == Nombre::Genre::flottant) {
                return lecteur.faute(description::type_invalide(Lecteur::decrire(*nombre), attendu));
            }
            const auto absolue = nombre->valeur_absolue;
            if (genre == GenreChamp::u64) {
                if (!absolue || (nombre->negatif && *absolue != 0)) {  // "-0" is zero
                    return lecteur.faute(description::valeur_invalide(Lecteur::decrire(*nombre), attendu));
                }
                return std::optional<Json>(*absolue);
            }
            constexpr auto max_i64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (!absolue || *absolue > max_i64 + (nombre->negatif ? 1 : 0)) {
                return lecteur.faute(description::valeur_invalide(Lecteur::decrire(*nombre), attendu));
            }
            const auto valeur = nombre->negatif ? static_cast<std::int64_t>(0 - *absolue) : static_cast<std::int64_t>(*absolue);
            return std::optional<Json>(valeur);
        }
        case GenreChamp::booleen: {
            if (c != 't' && c != 'f') return type_faux();
            auto litteral = lecteur.lire_litteral();
            if (!litteral) return std::unexpected(std::move(litteral.error()));
            return std::optional<Json>(*litteral == "true");
        }
        case GenreChamp::textes:
        case GenreChamp::textes_optionnels: {
            if (c != '[') return type_faux();
            lecteur.avancer();
            Json liste = Json::array();
            if (lecteur.suivant() == ']') {
                lecteur.avancer();
                return std::optional<Json>(std::move(liste));
            }
            for (;;) {
                auto element = lire_champ(lecteur, GenreChamp::texte);
                if (!element) return element;
                liste.push_back(std::move(**element));
                const char apres = lecteur.suivant();
                if (apres != ']' && apres != ',') return lecteur.faute("expected `,` or `]`");
                lecteur.avancer();
                if (apres == ']') return std::optional<Json>(std::move(liste));
            }
        }
    }
    return type_faux();
}

Resultat<Json> lire_objet(Lecteur& lecteur, const SchemaEnregistrement& schema) {
    std::vector<std::optional<Json>> valeurs(schema.champs.size());
    std::vector<bool> vus(schema.champs.size(), false);
    lecteur.avancer();  // "{"
    if (lecteur.suivant() != '}') {
        for (;;) {
            if (lecteur.suivant() != '"') return lecteur.faute("key must be a string");
            auto cle = lecteur.lire_chaine();
            if (!cle) return std::unexpected(std::move(cle.error()));
            if (auto r = lecteur.attendre(':', "expected `:`"); !r) return std::unexpected(std::move(r.error()));
            std::size_t indice = 0;
            while (indice < schema.champs.size() && schema.champs[indice].cle != *cle) ++indice;
            if (indice == schema.champs.size()) {
                if (auto r = lecteur.sauter_valeur(1); !r) return std::unexpected(std::move(r.error()));
            } else if (vus[indice]) {
                return lecteur.faute(description::champ_double(*cle));
            } else {
                auto valeur = lire_champ(lecteur, schema.champs[indice].genre);
                if (!valeur) return std::unexpected(std::move(valeur.error()));
                valeurs[indice] = std::move(*valeur);
                vus[indice] = true;
            }
            const char apres = lecteur.suivant();
            if (apres == '}') break;
            if (apres != ',') return lecteur.faute("expected `,` or `}`");
            lecteur.avancer();
        }
    }
    lecteur.avancer();  // "}"
    Json objet = Json::object();
    for (std::size_t i = 0; i < schema.champs.size(); ++i) {
        const auto& champ = schema.champs[i];
        if (!vus[i] && !est_optionnel(champ.genre)) return lecteur.faute(description::champ_manquant(champ.cle));
        if (valeurs[i]) objet[std::string(champ.cle)] = std::move(*valeurs[i]);
    }
    return objet;
}

Resultat<Json> lire_sequence(Lecteur& lecteur, const SchemaEnregistrement& schema) {
    lecteur.avancer();  // "["
    Json objet = Json::object();
    std::size_t lus = 0;
    for (; lus < schema.champs.size(); ++lus) {
        const char c = lecteur.suivant();
        if (c == ']') return lecteur.faute(description::longueur_invalide(lus, schema));
        if (lus > 0) {
            if (c != ',') return lecteur.faute("expected `,` or `]`");
            lecteur.avancer();
        }
        const auto& champ = schema.champs[lus];
        auto valeur = lire_champ(lecteur, champ.genre);
        if (!valeur) return std::unexpected(std::move(valeur.error()));
        if (*valeur) objet[std::string(champ.cle)] = std::move(**valeur);
    }
    if (lecteur.suivant() == ']') {
        lecteur.avancer();
        return objet;
    }
    // More values than fields: count them for the description.
    while (lecteur.suivant() == ',') {
        lecteur.avancer();
        if (auto r = lecteur.sauter_valeur(1); !r) return std::unexpected(std::move(r.error()));
        ++lus;
    }
    if (lecteur.suivant() != ']') return lecteur.faute("expected `,` or `]`");
    lecteur.avancer();
    return lecteur.faute(description::longueur_invalide(lus, schema));
}

}  // namespace

Resultat<Json> lire_enregistrement_texte(std::string_view texte, const SchemaEnregistrement& schema) {
    Lecteur lecteur(texte);
    Resultat<Json> enregistrement;
    switch (lecteur.suivant()) {
        case '{': enregistrement = lire_objet(lecteur, schema); break;
        case '[': enregistrement = lire_sequence(lecteur, schema); break;
        default: {
            auto trouve = lecteur.decrire_valeur();
            if (!trouve) return std::unexpected(std::move(trouve.error()));
            return lecteur.faute(description::type_invalide(*trouve, description::attendu_enregistrement(schema)));
        }
    }
    if (!enregistrement) return enregistrement;
    lecteur.sauter_blancs();
    if (!lecteur.fini()) return lecteur.faute("trailing characters");
    return enregistrement;
}

}  // namespace twitch
