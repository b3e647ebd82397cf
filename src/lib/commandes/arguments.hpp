#pragma once
// How a command's JSON arguments decode. Each C++ parameter type has a decoder that says which argument
// type of the catalogue it stands for; a record type adds its own specialisation next to its definition.
//   template <> struct DecodeurArgument<Raccourci> { ... };

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "lib/commandes/catalogue.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

template <class T>
struct DecodeurArgument;  // static constexpr TypeArgument type; static Resultat<T> decoder(const Json&);

namespace detail_arguments {

inline std::string apercu(const Json& valeur) {
    std::string texte = json_compact(valeur);
    if (texte.size() > 40) texte = texte.substr(0, 37) + "...";
    return texte;
}

template <class Entier>
Resultat<Entier> entier(const Json& valeur, std::string_view attendu) {
    if (valeur.is_number_unsigned()) {
        const auto v = valeur.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<Entier>::max())) return static_cast<Entier>(v);
    } else if (valeur.is_number_integer()) {
        const auto v = valeur.get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(std::numeric_limits<Entier>::min()) &&
            (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<Entier>::max()))) {
            return static_cast<Entier>(v);
        }
    }
    return echec(fmt::format("{} attendu, reçu {}", attendu, apercu(valeur)));
}

}  // namespace detail_arguments

template <>
struct DecodeurArgument<std::string> {
    static constexpr TypeArgument type = TypeArgument::texte;
    static Resultat<std::string> decoder(const Json& v) {
        if (v.is_string()) return v.get<std::string>();
        return echec("texte attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<double> {
    static constexpr TypeArgument type = TypeArgument::nombre;
    static Resultat<double> decoder(const Json& v) {
        if (v.is_number()) return v.get<double>();
        return echec("nombre attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<bool> {
    static constexpr TypeArgument type = TypeArgument::booleen;
    static Resultat<bool> decoder(const Json& v) {
        if (v.is_boolean()) return v.get<bool>();
        return echec("booléen attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<std::uint16_t> {
    static constexpr TypeArgument type = TypeArgument::u16;
    static Resultat<std::uint16_t> decoder(const Json& v) {
        return detail_arguments::entier<std::uint16_t>(v, "entier de 0 à 65535");
    }
};

template <>
struct DecodeurArgument<std::int32_t> {
    static constexpr TypeArgument type = TypeArgument::i32;
    static Resultat<std::int32_t> decoder(const Json& v) {
        return detail_arguments::entier<std::int32_t>(v, "entier signé sur 32 bits");
    }
};

template <>
struct DecodeurArgument<std::uint32_t> {
    static constexpr TypeArgument type = TypeArgument::u32;
    static Resultat<std::uint32_t> decoder(const Json& v) {
        return detail_arguments::entier<std::uint32_t>(v, "entier non signé sur 32 bits");
    }
};

template <>
struct DecodeurArgument<std::int64_t> {
    static constexpr TypeArgument type = TypeArgument::i64;
    static Resultat<std::int64_t> decoder(const Json& v) {
        return detail_arguments::entier<std::int64_t>(v, "entier signé sur 64 bits");
    }
};

template <>
struct DecodeurArgument<Json> {
    static constexpr TypeArgument type = TypeArgument::json;
    static Resultat<Json> decoder(const Json& v) { return v; }
};

template <>
struct DecodeurArgument<std::vector<std::string>> {
    static constexpr TypeArgument type = TypeArgument::textes;
    static Resultat<std::vector<std::string>> decoder(const Json& v) {
        if (!v.is_array()) return echec("liste de textes attendue, reçu " + detail_arguments::apercu(v));
        std::vector<std::string> textes;
        textes.reserve(v.size());
        for (const auto& element : v) {
            if (!element.is_string()) {
                return echec("liste de textes attendue, élément " + detail_arguments::apercu(element));
            }
            textes.push_back(element.get<std::string>());
        }
        return textes;
    }
};
