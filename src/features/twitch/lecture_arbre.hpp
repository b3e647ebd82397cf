#pragma once
// Reads Helix entries out of a reply that was already parsed as a whole (so a key given twice in one
// object counts once, with its last value): an entry is a JSON object (or an array of every field's value
// in declaration order), keys compared exactly, other keys skipped. Faults are described without a
// position, e.g. "missing field `followed_at`" or "invalid type: string \"x\", expected struct Follower".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "features/twitch/schema_enregistrement.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace twitch {

// How a fault names a value: `string "x"`, "integer `5`", "floating point `1.5`", "boolean `true`",
// "null", "map", "sequence".
std::string decrire_valeur(const Json& valeur);

Resultat<Json> lire_enregistrement(const Json& entree, const SchemaEnregistrement& schema);

// A JSON array of entries, each read as above; the first fault fails the whole list.
Resultat<Json> lire_liste(const Json& valeur, const SchemaEnregistrement& schema);

// A JSON integer that fits a signed 64-bit integer; nothing for anything else.
std::optional<std::int64_t> entier_i64(const Json& valeur) noexcept;

// Lenient reading of a top-level member: the integer when `objet[cle]` is one that fits, else 0.
std::int64_t entier_i64_ou_zero(const Json& objet, std::string_view cle);
// The text when `objet[cle]` is a string, else the empty text.
std::string texte_ou_vide(const Json& objet, std::string_view cle);

}  // namespace twitch
