#include "obs/client/lecture_json.hpp"

#include <cmath>

#include <fmt/format.h>

namespace obs::lecture {

namespace {

// A float as the descriptions write it: always with a fraction or an exponent ("1.0", "1.5", "1e300").
std::string flottant(double v) {
    std::string texte = fmt::format("{}", v);
    if (texte.find_first_of(".eEn") == std::string::npos) texte += ".0";
    return texte;
}

}  // namespace

std::string decrire(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<std::uint64_t>());
    case Json::value_t::number_integer: return fmt::format("integer `{}`", v.get<std::int64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", flottant(v.get<double>()));
    case Json::value_t::string: return fmt::format("string {}", v.dump(-1, ' ', false, Json::error_handler_t::replace));
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "byte array";
    }
}

std::string type_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid type: {}, expected {}", trouve, attendu);
}

std::string valeur_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid value: {}, expected {}", trouve, attendu);
}

std::string champ_manquant(std::string_view cle) { return fmt::format("missing field `{}`", cle); }

Resultat<void> exiger_objet(const Json& v, std::string_view structure) {
    if (v.is_object()) return {};
    return echec(type_invalide(decrire(v), fmt::format("struct {}", structure)));
}

Resultat<std::string> texte(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return echec(type_invalide(decrire(v), "a string"));
}

Resultat<std::optional<std::string>> texte_ou_null(const Json& v) {
    if (v.is_null()) return std::optional<std::string>{};
    if (v.is_string()) return std::optional<std::string>(v.get<std::string>());
    return echec(type_invalide(decrire(v), "a string"));
}

Resultat<bool> booleen(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    return echec(type_invalide(decrire(v), "a boolean"));
}

Resultat<std::int64_t> entier_i64(const Json& v) {
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(n);
        return echec(valeur_invalide(decrire(v), "i64"));
    }
    return echec(type_invalide(decrire(v), "i64"));
}

Resultat<double> flottant_f64(const Json& v) {
    if (v.is_number()) return v.get<double>();
    return echec(type_invalide(decrire(v), "f64"));
}

Resultat<float> flottant_f32(const Json& v) {
    if (!v.is_number()) return echec(type_invalide(decrire(v), "f32"));
    const double d = v.get<double>();
    // Beyond the largest float plus half a step, rounding to nearest gives infinity (a plain cast would be
    // undefined there).
    constexpr float infini = std::numeric_limits<float>::infinity();
    if (std::abs(d) >= 0x1.ffffffp127) return d > 0 ? infini : -infini;
    return static_cast<float>(d);
}

}  // namespace obs::lecture
