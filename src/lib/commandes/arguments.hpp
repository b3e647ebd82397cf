#pragma once
// How a command's JSON arguments decode, by the C++ type a body takes. Texts, numbers, booleans, lists
// and any JSON value decode here, and so do described enumerations (one of their texts) and described
// records (an object of their members, optional ones may be missing or null); a type that reads
// otherwise adds its own specialisation next to its definition.
//   template <> struct DecodeurArgument<std::vector<Raccourci>> { static Resultat<...> decoder(const Json&); };

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

template <class T>
struct DecodeurArgument;  // static Resultat<T> decoder(const Json&);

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
    static Resultat<std::string> decoder(const Json& v) {
        if (v.is_string()) return v.get<std::string>();
        return echec("texte attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<double> {
    static Resultat<double> decoder(const Json& v) {
        if (v.is_number()) return v.get<double>();
        return echec("nombre attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<bool> {
    static Resultat<bool> decoder(const Json& v) {
        if (v.is_boolean()) return v.get<bool>();
        return echec("booléen attendu, reçu " + detail_arguments::apercu(v));
    }
};

template <>
struct DecodeurArgument<std::uint16_t> {
    static Resultat<std::uint16_t> decoder(const Json& v) {
        return detail_arguments::entier<std::uint16_t>(v, "entier de 0 à 65535");
    }
};

template <>
struct DecodeurArgument<std::int32_t> {
    static Resultat<std::int32_t> decoder(const Json& v) {
        return detail_arguments::entier<std::int32_t>(v, "entier signé sur 32 bits");
    }
};

template <>
struct DecodeurArgument<std::uint32_t> {
    static Resultat<std::uint32_t> decoder(const Json& v) {
        return detail_arguments::entier<std::uint32_t>(v, "entier non signé sur 32 bits");
    }
};

template <>
struct DecodeurArgument<std::int64_t> {
    static Resultat<std::int64_t> decoder(const Json& v) {
        return detail_arguments::entier<std::int64_t>(v, "entier signé sur 64 bits");
    }
};

template <>
struct DecodeurArgument<Json> {
    static Resultat<Json> decoder(const Json& v) { return v; }
};

template <>
struct DecodeurArgument<std::vector<std::string>> {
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

// Bytes, each a whole number from 0 to 255; into any byte vector (guarded memory for secrets included).
template <class Allocateur>
struct DecodeurArgument<std::vector<unsigned char, Allocateur>> {
    static Resultat<std::vector<unsigned char, Allocateur>> decoder(const Json& v) {
        if (!v.is_array()) return echec("octets attendus, reçu " + detail_arguments::apercu(v));
        std::vector<unsigned char, Allocateur> octets;
        octets.reserve(v.size());
        for (const auto& element : v) {
            if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) return echec("octets attendus");
            octets.push_back(static_cast<unsigned char>(element.get<std::uint64_t>()));
        }
        return octets;
    }
};

template <class T>
    requires boost::describe::has_describe_enumerators<T>::value
struct DecodeurArgument<T> {
    static Resultat<T> decoder(const Json& v) {
        std::optional<T> trouve;
        if (v.is_string()) {
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto d) {
                if (contrat::texte_enumeration(d.value) == v.get_ref<const std::string&>()) trouve = d.value;
            });
        }
        if (trouve) return *trouve;
        return echec(fmt::format("un texte parmi {} attendu, reçu {}",
                                 fmt::join(contrat::forme_de<T>().textes, ", "), detail_arguments::apercu(v)));
    }
};

template <class T>
    requires(std::is_class_v<T> && boost::describe::has_describe_members<T>::value)
struct DecodeurArgument<T> {
    static Resultat<T> decoder(const Json& v) {
        if (!v.is_object()) return echec("objet attendu, reçu " + detail_arguments::apercu(v));
        T valeur{};
        Resultat<void> etat{};
        boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto d) {
            if (!etat) return;
            using Membre = std::remove_cvref_t<decltype(valeur.*d.pointer)>;
            const auto cle = contrat::detail::cle_membre(d.name);
            const auto it = v.find(cle);
            const bool absent = it == v.end() || it->is_null();
            if constexpr (requires { typename Membre::value_type; Membre{}.has_value(); }) {
                if (absent) return;
                auto membre = DecodeurArgument<typename Membre::value_type>::decoder(*it);
                if (!membre) etat = echec(fmt::format("`{}` : {}", cle, membre.error()));
                else valeur.*d.pointer = std::move(*membre);
            } else {
                if (absent) {
                    etat = echec(fmt::format("`{}` manquant", cle));
                    return;
                }
                auto membre = DecodeurArgument<Membre>::decoder(*it);
                if (!membre) etat = echec(fmt::format("`{}` : {}", cle, membre.error()));
                else valeur.*d.pointer = std::move(*membre);
            }
        });
        if (!etat) return echec(std::move(etat.error()));
        return valeur;
    }
};

// A list of records (or of any other decodable value but texts, which read above).
template <class T>
    requires(std::is_class_v<T> && boost::describe::has_describe_members<T>::value)
struct DecodeurArgument<std::vector<T>> {
    static Resultat<std::vector<T>> decoder(const Json& v) {
        if (!v.is_array()) return echec("liste attendue, reçu " + detail_arguments::apercu(v));
        std::vector<T> liste;
        for (std::size_t i = 0; i < v.size(); ++i) {
            auto element = DecodeurArgument<T>::decoder(v[i]);
            if (!element) return echec(fmt::format("élément {} : {}", i, element.error()));
            liste.push_back(std::move(*element));
        }
        return liste;
    }
};
