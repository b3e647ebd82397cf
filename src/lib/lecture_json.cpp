#include "lib/lecture_json.hpp"

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace lecture_json {
namespace {


std::uint64_t maximum(Genre genre) noexcept {
    switch (genre) {
        case Genre::u8: return std::numeric_limits<std::uint8_t>::max();
        case Genre::u16: return std::numeric_limits<std::uint16_t>::max();
        case Genre::u32: return std::numeric_limits<std::uint32_t>::max();
        default: return std::numeric_limits<std::uint64_t>::max();
    }
}

template <class V>
Resultat<Json> lire_objet_ou_sequence(V& entree, const Schema& schema);

// One field's value from a value already parsed; nothing when it reads as absent. `V` is `Json` when
// the value may be moved out, `const Json` when it is copied.
template <class V>
Resultat<std::optional<Json>> lire_champ(V& valeur, const Champ& champ) {
    if (valeur.is_null() && champ.presence == Presence::nul_ou_absent) return std::optional<Json>();
    const auto type_faux = [&]() -> Resultat<std::optional<Json>> {
        return echec(type_invalide(decrire(valeur), attendu(champ)));
    };
    const auto prendre = [&]() -> std::optional<Json> {
        if constexpr (std::is_const_v<V>) return valeur;
        else return std::move(valeur);
    };
    switch (champ.genre) {
        case Genre::texte:
            if (!valeur.is_string()) return type_faux();
            return prendre();
        case Genre::booleen:
            if (!valeur.is_boolean()) return type_faux();
            return prendre();
        case Genre::u8:
        case Genre::u16:
        case Genre::u32:
        case Genre::u64: {
            if (valeur.is_number_unsigned() && valeur.template get<std::uint64_t>() <= maximum(champ.genre)) {
                return std::optional<Json>(valeur.template get<std::uint64_t>());
            }
            // A parse gives a signed integer only below zero, and for "-0"; values built in memory may
            // hold any integer signed.
            if (valeur.is_number_integer() && !valeur.is_number_unsigned()) {
                const auto entier = valeur.template get<std::int64_t>();
                if (entier >= 0 && static_cast<std::uint64_t>(entier) <= maximum(champ.genre)) {
                    return std::optional<Json>(static_cast<std::uint64_t>(entier));
                }
            }
            if (valeur.is_number_integer()) return echec(valeur_invalide(decrire(valeur), attendu(champ)));
            return type_faux();
        }
        case Genre::i64:
            if (const auto entier = entier_i64(valeur)) return std::optional<Json>(*entier);
            if (valeur.is_number_integer()) return echec(valeur_invalide(decrire(valeur), attendu(champ)));
            return type_faux();
        case Genre::f32: {
            if (!valeur.is_number()) return type_faux();
            return std::optional<Json>(static_cast<double>(arrondir_f32(valeur.template get<double>())));
        }
        case Genre::f64:
            if (!valeur.is_number()) return type_faux();
            return std::optional<Json>(valeur.template get<double>());
        case Genre::textes:
            if (!valeur.is_array()) return type_faux();
            for (const auto& element : valeur) {
                if (!element.is_string()) return echec(type_invalide(decrire(element), "a string"));
            }
            return prendre();
        case Genre::valeur: return prendre();
        case Genre::texte_json:
            return std::optional<Json>(json_compact(valeur));
        case Genre::enregistrement: {
            auto lu = lire_objet_ou_sequence(valeur, *champ.schema);
            if (!lu) return std::unexpected(std::move(lu.error()));
            return std::optional<Json>(std::move(*lu));
        }
        case Genre::liste: {
            if (!valeur.is_array()) return type_faux();
            Json liste = Json::array();
            for (auto& element : valeur) {
                auto lu = lire_objet_ou_sequence(element, *champ.schema);
                if (!lu) return std::unexpected(std::move(lu.error()));
                liste.push_back(std::move(*lu));
            }
            return std::optional<Json>(std::move(liste));
        }
    }
    return type_faux();
}

template <class V>
Resultat<Json> lire_objet_ou_sequence(V& entree, const Schema& schema) {
    Json objet = Json::object();
    if (entree.is_array() && schema.forme == Forme::objet_ou_sequence) {
        if (entree.size() < schema.champs.size()) return echec(longueur_invalide(entree.size(), schema));
        if (entree.size() > schema.champs.size()) return echec(longueur_excessive(entree.size()));
        for (std::size_t i = 0; i < schema.champs.size(); ++i) {
            const auto& champ = schema.champs[i];
            auto valeur = lire_champ(entree[i], champ);
            if (!valeur) return std::unexpected(std::move(valeur.error()));
            if (*valeur) objet[std::string(champ.cle)] = std::move(**valeur);
        }
        return objet;
    }
    if (!entree.is_object()) return echec(type_invalide(decrire(entree), fmt::format("struct {}", schema.nom)));
    // Members in the order of the entry, so that the first fault is the first one met.
    std::vector<std::optional<Json>> valeurs(schema.champs.size());
    std::vector<bool> vus(schema.champs.size(), false);
    for (auto it = entree.begin(); it != entree.end(); ++it) {
        for (std::size_t i = 0; i < schema.champs.size(); ++i) {
            if (schema.champs[i].cle != it.key()) continue;
            auto lu = lire_champ(it.value(), schema.champs[i]);
            if (!lu) return std::unexpected(std::move(lu.error()));
            valeurs[i] = std::move(*lu);
            vus[i] = true;
            break;
        }
    }
    for (std::size_t i = 0; i < schema.champs.size(); ++i) {
        const auto& champ = schema.champs[i];
        if (!vus[i] && champ.presence == Presence::requise) return echec(champ_manquant(champ.cle));
        if (valeurs[i]) objet[std::string(champ.cle)] = std::move(*valeurs[i]);
    }
    return objet;
}

}  // namespace

Resultat<Json> lire_enregistrement(const Json& valeur, const Schema& schema) {
    return lire_objet_ou_sequence(valeur, schema);
}

Resultat<Json> lire_enregistrement(Json&& valeur, const Schema& schema) {
    return lire_objet_ou_sequence(valeur, schema);
}

Resultat<Json> lire_liste(const Json& valeur, const Schema& schema) {
    if (!valeur.is_array()) return echec(type_invalide(decrire(valeur), "a sequence"));
    Json liste = Json::array();
    for (const auto& entree : valeur) {
        auto enregistrement = lire_objet_ou_sequence(entree, schema);
        if (!enregistrement) return enregistrement;
        liste.push_back(std::move(*enregistrement));
    }
    return liste;
}

std::string decrire(const Json& valeur) {
    switch (valeur.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return fmt::format("boolean `{}`", json_compact(valeur));
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return fmt::format("integer `{}`", json_compact(valeur));
        case Json::value_t::number_float: return fmt::format("floating point `{}`", json_compact(valeur));
        case Json::value_t::string: return fmt::format("string {}", json_compact(valeur));
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "byte array";
    }
}

std::string attendu(const Champ& champ) {
    switch (champ.genre) {
        case Genre::texte: return "a string";
        case Genre::booleen: return "a boolean";
        case Genre::u8: return "u8";
        case Genre::u16: return "u16";
        case Genre::u32: return "u32";
        case Genre::u64: return "u64";
        case Genre::i64: return "i64";
        case Genre::f32: return "f32";
        case Genre::f64: return "f64";
        case Genre::textes:
        case Genre::liste: return "a sequence";
        case Genre::valeur:
        case Genre::texte_json: return "any value";
        case Genre::enregistrement: return fmt::format("struct {}", champ.schema->nom);
    }
    return "a value";
}

std::string type_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid type: {}, expected {}", trouve, attendu);
}

std::string valeur_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid value: {}, expected {}", trouve, attendu);
}

std::string champ_manquant(std::string_view cle) { return fmt::format("missing field `{}`", cle); }

std::string champ_double(std::string_view cle) { return fmt::format("duplicate field `{}`", cle); }

std::string longueur_invalide(std::size_t longueur, const Schema& schema) {
    return fmt::format("invalid length {}, expected struct {} with {} elements", longueur, schema.nom,
                       schema.champs.size());
}

std::string longueur_excessive(std::size_t longueur) {
    return fmt::format("invalid length {}, expected fewer elements in array", longueur);
}

float arrondir_f32(double valeur) noexcept {
    // Beyond the largest float plus half a step, rounding to nearest gives infinity (a plain cast would be
    // undefined there).
    constexpr float infini = std::numeric_limits<float>::infinity();
    if (std::abs(valeur) >= 0x1.ffffffp127) return valeur > 0 ? infini : -infini;
    return static_cast<float>(valeur);
}

std::optional<std::int64_t> entier_i64(const Json& valeur) noexcept {
    if (valeur.is_number_unsigned()) {
        const auto v = valeur.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (valeur.is_number_integer()) return valeur.get<std::int64_t>();
    return std::nullopt;
}

std::int64_t entier_i64_ou_zero(const Json& objet, std::string_view cle) {
    if (!objet.is_object()) return 0;
    const auto it = objet.find(cle);
    if (it == objet.end()) return 0;
    return entier_i64(*it).value_or(0);
}

std::uint64_t entier_u64_ou_zero(const Json& objet, std::string_view cle) {
    if (!objet.is_object()) return 0;
    const auto it = objet.find(cle);
    if (it == objet.end()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto signe = entier_i64(*it);
    return signe && *signe >= 0 ? static_cast<std::uint64_t>(*signe) : 0;
}

std::string texte_ou(const Json& objet, std::string_view cle, std::string_view defaut) {
    if (!objet.is_object()) return std::string(defaut);
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string()) return std::string(defaut);
    return it->get<std::string>();
}

std::string texte_ou_vide(const Json& objet, std::string_view cle) { return texte_ou(objet, cle, ""); }

}  // namespace lecture_json
