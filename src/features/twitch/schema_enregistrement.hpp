#pragma once
// The shape of the records that carry Twitch's replies to the page: their name, and their fields in
// declaration order with the JSON kind each one takes. A record is read into a JSON object written anew
// (fields in declaration order, absent optional fields left out), so keys that the record does not
// declare never reach the page. Two readers share these shapes: a strict one over the reply's text for
// the OAuth replies, and one over an already parsed value for the Helix entries.
//   inline constexpr ChampEnregistrement champs_follower[] = {{"user_id", GenreChamp::texte}, ...};
//   inline constexpr SchemaEnregistrement schema_follower{"Follower", champs_follower};

#include <span>
#include <string>
#include <string_view>

namespace twitch {

enum class GenreChamp {
    texte,              // a JSON string
    texte_optionnel,    // a string, or null / missing (absent)
    u64,                // an integer from 0 to 2^64-1
    i64,                // an integer from -2^63 to 2^63-1
    nombre,             // any JSON number, kept as a 64-bit float
    booleen,
    textes,             // an array of strings
    textes_optionnels,  // an array of strings, or null / missing (absent)
};

struct ChampEnregistrement {
    std::string_view cle;
    GenreChamp genre = GenreChamp::texte;
};

struct SchemaEnregistrement {
    std::string_view nom;
    std::span<const ChampEnregistrement> champs;
};

constexpr bool est_optionnel(GenreChamp genre) noexcept {
    return genre == GenreChamp::texte_optionnel || genre == GenreChamp::textes_optionnels;
}

// The descriptions of a fault that fill the "Désérialisation …" and "Réponse … invalide" texts.
namespace description {

std::string_view attendu(GenreChamp genre) noexcept;  // "a string", "u64", "a sequence"…
std::string champ_manquant(std::string_view cle);    // "missing field `cle`"
std::string champ_double(std::string_view cle);      // "duplicate field `cle`"
std::string type_invalide(std::string_view trouve, std::string_view attendu);  // "invalid type: {}, expected {}"
std::string valeur_invalide(std::string_view trouve, std::string_view attendu);
std::string attendu_enregistrement(const SchemaEnregistrement& schema);  // "struct Follower"
// "invalid length 3, expected struct Follower with 4 elements"
std::string longueur_invalide(std::size_t longueur, const SchemaEnregistrement& schema);

}  // namespace description

}  // namespace twitch
