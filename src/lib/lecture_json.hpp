#pragma once
// The one reader of the JSON records the core decodes: the OBS messages, the OAuth and Helix replies, and
// the records of every subsystem that comes later. A record is declared once, as a schema: its name and
// its fields in declaration order, each with its JSON kind and whether it may be missing or null.
//
//   inline constexpr lecture_json::Champ champs_follower[] = {{"user_id"}, {"followed_at"}};
//   inline constexpr lecture_json::Schema Follower{"Follower", champs_follower};
//   auto entree = lecture_json::lire_enregistrement(valeur, Follower);  // from a value already parsed
//   auto reponse = lecture_json::lire_enregistrement_texte(corps, ReponseToken, CleRepetee::refusee);
//
// Reading checks every kind strictly (an unsigned field refuses 1.0 and -1, a text refuses null) and
// writes the record anew as a JSON object: its fields in declaration order, absent ones left out. Keys
// the record does not declare are skipped, so nothing undeclared reaches a caller. Unless its schema says
// otherwise, a record may also be given as an array of every field's value in declaration order.
//
// Faults are described in the same words for every caller, and the page and the logs show them:
//   "missing field `interval`", "duplicate field `op`", "invalid type: null, expected a string",
//   "invalid value: integer `-1`, expected u64", "invalid length 3, expected struct ReponseToken with 4 elements",
//   "invalid length 6, expected fewer elements in array".
// Read from text, a fault ends with its position, " at line {} column {}": the column counts the
// characters (not bytes) of the line up to and including the one read last.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace lecture_json {

enum class Genre : std::uint8_t {
    texte,           // a JSON string
    booleen,         // true or false
    u8,              // an integer from 0 to the width's largest value: a fraction or an exponent is a
    u16,             //   mismatch even when the value is whole (1.0), and so is a negative number (-0
    u32,             //   reads as 0)
    u64,
    i64,             // an integer from -2^63 to 2^63-1
    f32,             // any number; beyond the largest single-precision value it reads as infinity
    f64,             // any number
    textes,          // an array of strings
    valeur,          // any JSON value, null included, taken unchanged
    texte_json,      // any JSON value, checked as `valeur` is but kept as the text it was written in (a
                     //   value already parsed is written compactly); for data most readers never look at
    enregistrement,  // an object (or array) of the field's `schema`
    liste,           // an array of records of the field's `schema`
};

enum class Presence : std::uint8_t {
    requise,        // a missing key fails the record ("missing field `cle`")
    facultative,    // a missing key leaves the field out; a present one must hold the field's kind
    nul_ou_absent,  // a missing key and a JSON null both leave the field out
};

struct Schema;

struct Champ {
    std::string_view cle;
    Genre genre = Genre::texte;
    Presence presence = Presence::requise;
    const Schema* schema = nullptr;  // for `enregistrement` and `liste`
};

enum class Forme : std::uint8_t {
    objet_ou_sequence,  // an object, or an array of every field's value in declaration order
    objet,              // an object only: an array is a mismatch
};

struct Schema {
    std::string_view nom;  // "struct {nom}" in the faults
    std::span<const Champ> champs;
    Forme forme = Forme::objet_ou_sequence;
};

// How a record read from text treats a declared key that comes twice. A value already parsed has no
// repeated keys: its parse kept the last one.
enum class CleRepetee : std::uint8_t {
    refusee,   // "duplicate field `cle`"
    derniere,  // the last value read replaces the earlier ones
};

// From a value already parsed; faults have no position. The `Json&&` form moves `valeur` fields out.
Resultat<Json> lire_enregistrement(const Json& valeur, const Schema& schema);
Resultat<Json> lire_enregistrement(Json&& valeur, const Schema& schema);
// A JSON array of records, in order; the first fault fails the whole list.
Resultat<Json> lire_liste(const Json& valeur, const Schema& schema);

// From the whole of a text: blanks (space, tab, line feed, carriage return) may surround the record and
// nothing else may follow it ("trailing characters"). Values of kind `valeur` are parsed whole; an object
// inside them keeps the last of a repeated key. Containers nested 128 deep, the record itself counted as
// the first, fail with "recursion limit exceeded".
Resultat<Json> lire_enregistrement_texte(std::string_view texte, const Schema& schema, CleRepetee cles_repetees);
// Any one JSON value from the whole of a text, by the same rules and with the same fault texts ("EOF while
// parsing a value at line 1 column 0" for an empty text); an object keeps the last of a repeated key.
Resultat<Json> lire_valeur_texte(std::string_view texte);

// The descriptions the faults are made of.
std::string decrire(const Json& valeur);  // "null", "boolean `true`", "integer `5`", "floating point `1.5`",
                                          // "string \"a\"", "sequence", "map"
std::string attendu(const Champ& champ);  // "a string", "u64", "a sequence", "struct Follower"…
std::string type_invalide(std::string_view trouve, std::string_view attendu);
std::string valeur_invalide(std::string_view trouve, std::string_view attendu);
std::string champ_manquant(std::string_view cle);
std::string champ_double(std::string_view cle);
std::string longueur_invalide(std::size_t longueur, const Schema& schema);  // an array shorter than the record
std::string longueur_excessive(std::size_t longueur);                        // "… expected fewer elements in array"

// A number rounded to single precision; beyond the largest float plus half a step, infinity.
float arrondir_f32(double valeur) noexcept;

// Takes a field out of a record this reader wrote (so of the declared kind): its value, or `defaut` when
// the field is absent. Texts and values are moved out.
template <class T>
T prendre(Json& enregistrement, std::string_view cle, T defaut = T{}) {
    const auto it = enregistrement.find(cle);
    if (it == enregistrement.end()) return defaut;
    if constexpr (std::is_same_v<T, Json>) return std::move(*it);
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
        return std::move(it->template get_ref<std::string&>());
    } else return it->template get<T>();
}

// Lenient readers of one member, for the few values a caller takes as they come.
// A JSON integer that fits a signed 64-bit integer; nothing for anything else.
std::optional<std::int64_t> entier_i64(const Json& valeur) noexcept;
// The integer when `objet[cle]` is one that fits, else 0.
std::int64_t entier_i64_ou_zero(const Json& objet, std::string_view cle);
// The integer when `objet[cle]` is a non-negative one that fits 64 bits, else 0.
std::uint64_t entier_u64_ou_zero(const Json& objet, std::string_view cle);
// The text when `objet[cle]` is a string (an empty one included), else `defaut`.
std::string texte_ou(const Json& objet, std::string_view cle, std::string_view defaut);
std::string texte_ou_vide(const Json& objet, std::string_view cle);

}  // namespace lecture_json
