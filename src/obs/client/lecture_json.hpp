#pragma once
// The rules by which a record is read from a JSON value that OBS sent: a field's value must have the
// field's type, numbers are not converted between kinds (an unsigned count refuses 1.0 and -1), and a
// mismatch is described the way every OBS reader of this program describes it:
//   "invalid type: null, expected struct ReponseRecordStatus", "invalid value: integer `-1`, expected u64".
// Callers put their own prefix in front ("GetRecordStatus invalide : {}").
//
//   ReponseX r;
//   auto lu = lecture::parcourir(valeur, "ReponseX", [&](const std::string& cle, const Json& v) -> Resultat<void> {
//       if (cle == "outputBytes") return lecture::ranger(r.outputBytes, lecture::non_signe<std::uint64_t>(v));
//       return {};  // keys the record does not declare are skipped
//   });

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace obs::lecture {

// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string decrire(const Json& valeur);
std::string type_invalide(std::string_view trouve, std::string_view attendu);
std::string valeur_invalide(std::string_view trouve, std::string_view attendu);
std::string champ_manquant(std::string_view cle);

Resultat<void> exiger_objet(const Json& valeur, std::string_view structure);
Resultat<std::string> texte(const Json& valeur);
Resultat<std::optional<std::string>> texte_ou_null(const Json& valeur);
Resultat<bool> booleen(const Json& valeur);
Resultat<std::int64_t> entier_i64(const Json& valeur);
Resultat<double> flottant_f64(const Json& valeur);  // any number
Resultat<float> flottant_f32(const Json& valeur);   // any number, narrowed to single precision

// "u8", "u32", "u64"…
template <class U>
constexpr std::string_view nom_non_signe() {
    if constexpr (std::numeric_limits<U>::digits == 8) return "u8";
    else if constexpr (std::numeric_limits<U>::digits == 16) return "u16";
    else if constexpr (std::numeric_limits<U>::digits == 32) return "u32";
    else return "u64";
}

// A non-negative integer that fits in U.
template <class U>
Resultat<U> non_signe(const Json& valeur) {
    if (valeur.is_number_unsigned()) {
        const auto n = valeur.get<std::uint64_t>();
        if (n <= std::numeric_limits<U>::max()) return static_cast<U>(n);
        return echec(valeur_invalide(decrire(valeur), nom_non_signe<U>()));
    }
    if (valeur.is_number_integer()) return echec(valeur_invalide(decrire(valeur), nom_non_signe<U>()));
    return echec(type_invalide(decrire(valeur), nom_non_signe<U>()));
}

// Stores a value read, or passes its failure on.
template <class T>
Resultat<void> ranger(T& cible, Resultat<T>&& lu) {
    if (!lu) return echec(std::move(lu.error()));
    cible = std::move(*lu);
    return {};
}

// Checks that `valeur` is an object, then runs `lire(cle, valeur)` on each member in the order of the
// object; the first failure ends the reading.
template <class Lire>
Resultat<void> parcourir(const Json& valeur, std::string_view structure, Lire&& lire) {
    if (auto objet = exiger_objet(valeur, structure); !objet) return objet;
    for (const auto& [cle, membre] : valeur.items()) {
        auto lu = lire(cle, membre);
        if (!lu) return lu;
    }
    return {};
}

// An array read element by element, in order; the first element that does not fit ends the reading.
template <class T, class LireElement>
Resultat<std::vector<T>> liste(const Json& valeur, LireElement&& lire_element) {
    if (!valeur.is_array()) return echec(type_invalide(decrire(valeur), "a sequence"));
    std::vector<T> elements;
    elements.reserve(valeur.size());
    for (const auto& element : valeur) {
        Resultat<T> lu = lire_element(element);
        if (!lu) return echec(std::move(lu.error()));
        elements.push_back(std::move(*lu));
    }
    return elements;
}

}  // namespace obs::lecture
