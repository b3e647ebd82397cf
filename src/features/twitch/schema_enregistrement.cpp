#include "features/twitch/schema_enregistrement.hpp"

#include <fmt/format.h>

namespace twitch::description {

std::string_view attendu(GenreChamp genre) noexcept {
    switch (genre) {
        case GenreChamp::texte:
        case GenreChamp::texte_optionnel: return "a string";
        case GenreChamp::u64: return "u64";
        case GenreChamp::i64: return "i64";
        case GenreChamp::nombre: return "f64";
        case GenreChamp::booleen: return "a boolean";
        case GenreChamp::textes:
        case GenreChamp::textes_optionnels: return "a sequence";
    }
    return "a value";
}

std::string champ_manquant(std::string_view cle) { return fmt::format("missing field `{}`", cle); }

std::string champ_double(std::string_view cle) { return fmt::format("duplicate field `{}`", cle); }

std::string type_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid type: {}, expected {}", trouve, attendu);
}

std::string valeur_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid value: {}, expected {}", trouve, attendu);
}

std::string attendu_enregistrement(const SchemaEnregistrement& schema) { return fmt::format("struct {}", schema.nom); }

std::string longueur_invalide(std::size_t longueur, const SchemaEnregistrement& schema) {
    return fmt::format("invalid length {}, expected struct {} with {} elements", longueur, schema.nom,
                       schema.champs.size());
}

}  // namespace twitch::description
