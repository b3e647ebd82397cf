#pragma once
// Writes a value described in forme.hpp as the JSON the page receives: a record's keys in declaration
// order, an empty `Facultatif` member left out, an empty `std::optional` written null, an enumeration as
// its text, a float as the shortest decimal that reads back as that float (0.1f is 0.1, not the double
// 0.10000000149011612), a number that is not finite as null.
//
//   Json reponse = contrat::json_de(ListeProfils{...});

#include <charconv>
#include <cmath>

#include <boost/mp11/algorithm.hpp>

#include "lib/contrat/forme.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"

namespace contrat {

template <class T>
Json json_de(const T& valeur);

namespace detail {

inline Json nombre_f32(float valeur) {
    if (!std::isfinite(valeur)) return Json(nullptr);
    char tampon[32];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur).ptr;
    double relu = 0;
    std::from_chars(tampon, fin, relu);
    return Json(relu);
}

template <class T>
struct EstEtiquette : std::false_type {};
template <TexteFixe T>
struct EstEtiquette<Etiquette<T>> : std::true_type {};

template <class T>
struct EstAuMoins : std::false_type {};
template <class T>
struct EstAuMoins<AuMoins<T>> : std::true_type {};

template <class T>
struct EstTuple : std::false_type {};
template <class... T>
struct EstTuple<std::tuple<T...>> : std::true_type {};

template <class T>
struct EstVariante : std::false_type {};
template <class... T>
struct EstVariante<std::variant<T...>> : std::true_type {};

template <class T>
void ecrire_membre(Json& objet, std::string_view cle, const T& valeur) {
    objet[std::string(cle)] = json_de(valeur);
}
template <class T>
void ecrire_membre(Json& objet, std::string_view cle, const Facultatif<T>& valeur) {
    if (valeur) objet[std::string(cle)] = json_de(*valeur);
}

}  // namespace detail

template <class T>
Json json_de(const T& valeur) {
    using U = std::remove_cvref_t<T>;
    (void)forme_de<U>();  // only described types are written
    if constexpr (std::is_same_v<U, Json>) {
        return valeur;
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return nullptr;
    } else if constexpr (std::is_same_v<U, float>) {
        return detail::nombre_f32(valeur);
    } else if constexpr (std::is_same_v<U, bool> || std::is_arithmetic_v<U>) {
        return Json(valeur);
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        return Json(std::string(valeur));
    } else if constexpr (detail::EstEtiquette<U>::value) {
        return Json(std::string(U::texte));
    } else if constexpr (detail::EstTuple<U>::value) {
        Json liste = Json::array();
        std::apply([&](const auto&... membres) { (liste.push_back(json_de(membres)), ...); }, valeur);
        return liste;
    } else if constexpr (detail::EstVariante<U>::value) {
        return std::visit([](const auto& alternative) { return json_de(alternative); }, valeur);
    } else if constexpr (boost::describe::has_describe_enumerators<U>::value) {
        return Json(std::string(texte_enumeration(valeur)));
    } else if constexpr (forme_de<U>().sorte == Sorte::schema_lu || detail::EstAuMoins<U>::value) {
        return valeur.valeur;
    } else if constexpr (forme_de<U>().sorte == Sorte::liste && forme_de<U>().element->sorte == Sorte::schema_lu &&
                         !requires { valeur.begin(); }) {
        return valeur.valeurs;
    } else if constexpr (forme_de<U>().sorte == Sorte::liste) {
        Json liste = Json::array();
        for (const auto& element : valeur) liste.push_back(json_de(element));
        return liste;
    } else if constexpr (forme_de<U>().sorte == Sorte::nullable) {
        return valeur ? json_de(*valeur) : Json(nullptr);
    } else if constexpr (forme_de<U>().sorte == Sorte::dictionnaire) {
        Json objet = Json::object();
        for (const auto& [cle, element] : valeur) objet[cle] = json_de(element);
        return objet;
    } else {
        Json objet = Json::object();
        boost::mp11::mp_for_each<boost::describe::describe_members<U, boost::describe::mod_public>>(
            [&](auto d) { detail::ecrire_membre(objet, detail::cle_membre(d.name), valeur.*d.pointer); });
        return objet;
    }
}

}  // namespace contrat
