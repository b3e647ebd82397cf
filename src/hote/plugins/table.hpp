#pragma once
// A plugin's operations, each run from its declaration (operations.hpp): the arguments decoded as the
// operation declares them, the answer written from the declared type. A plugin lists the function of
// each of its operations once:
//
//   constexpr plugins::EntreeOperation<Magasins> table[] = {
//       plugins::entree<OperationsMagasin, "plugin:store|load", &Magasins::charger>(), ...};
//   static_assert(plugins::couvre<OperationsMagasin>(table));
//
// where each function takes the plugin first, then the declared arguments in order, and answers
// `Resultat<R>` with the declared answer `R`; the compiler checks both, and that every declared
// operation has its function.

#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <fmt/format.h>

#include "lib/commandes/arguments.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace plugins {

std::string texte_argument_manquant(std::string_view cle);
std::string texte_argument_invalide(std::string_view cle, std::string_view detail);
std::string texte_operation_inconnue(std::string_view nom);

namespace detail {

template <class T>
struct Optionnel : std::false_type {
    using type = T;
};
template <class T>
struct Optionnel<std::optional<T>> : std::true_type {
    using type = T;
};

template <class T>
Resultat<T> decoder(const Json& arguments, std::string_view cle) {
    const auto it = arguments.find(cle);
    const bool absent = it == arguments.end() || (Optionnel<T>::value && it->is_null());
    if (absent) {
        if constexpr (Optionnel<T>::value) return T{};
        else return echec(texte_argument_manquant(cle));
    }
    auto valeur = DecodeurArgument<typename Optionnel<T>::type>::decoder(*it);
    if (!valeur) return echec(texte_argument_invalide(cle, valeur.error()));
    return T(std::move(*valeur));
}

template <class Operation, std::size_t... I>
Resultat<typename Operation::TypesArguments> decoder_tous(const Json& arguments, std::index_sequence<I...>) {
    typename Operation::TypesArguments valeurs;
    Resultat<void> etat{};
    ((etat = etat ? [&]() -> Resultat<void> {
         using T = std::tuple_element_t<I, typename Operation::TypesArguments>;
         auto valeur = decoder<T>(arguments, Operation::arguments[I].cle);
         if (!valeur) return echec(std::move(valeur.error()));
         std::get<I>(valeurs) = std::move(*valeur);
         return {};
     }()
                  : etat),
     ...);
    if (!etat) return echec(std::move(etat.error()));
    return valeurs;
}

template <class F>
struct Fonction;
template <class C, class R, class... P>
struct Fonction<Resultat<R> (*)(C&, P...)> {
    using Plugin = C;
    using Reponse = R;
    using Arguments = std::tuple<std::remove_cvref_t<P>...>;
};

}  // namespace detail

// The arguments `Operation` declares, read from the page's object in their declared order.
template <class Operation>
Resultat<typename Operation::TypesArguments> arguments_de(const Json& arguments) {
    if (!arguments.is_object()) return echec(std::string("un objet JSON d'arguments est attendu"));
    return detail::decoder_tous<Operation>(arguments,
                                           std::make_index_sequence<std::tuple_size_v<typename Operation::TypesArguments>>{});
}

// The answer of `Operation` as the page receives it.
template <class Operation>
Json reponse_de(const typename Operation::TypeReponse& reponse) {
    return contrat::json_de(reponse);
}

template <class Plugin>
struct EntreeOperation {
    std::string_view nom;
    Resultat<Json> (*executer)(Plugin&, const Json&) = nullptr;
};

template <class Liste, contrat::TexteFixe Nom, auto Corps>
    requires contrat::Declaree<Liste, Nom>
constexpr auto entree() {
    using Operation = contrat::CommandeDe<Liste, Nom>;
    using F = detail::Fonction<decltype(Corps)>;
    static_assert(std::is_same_v<typename F::Reponse, typename Operation::TypeReponse>,
                  "the function answers another type than the operation declares");
    static_assert(std::is_same_v<typename F::Arguments, typename Operation::TypesArguments>,
                  "the function takes other arguments than the operation declares");
    return EntreeOperation<typename F::Plugin>{
        Operation::nom, [](typename F::Plugin& plugin, const Json& arguments) -> Resultat<Json> {
            auto valeurs = arguments_de<Operation>(arguments);
            if (!valeurs) return echec(std::move(valeurs.error()));
            auto reponse = std::apply(
                [&](auto&... v) { return Corps(plugin, std::move(v)...); }, *valeurs);
            if (!reponse) return echec(std::move(reponse.error()));
            if constexpr (std::is_void_v<typename F::Reponse>) return Json(nullptr);
            else return reponse_de<Operation>(*reponse);
        }};
}

// Every operation of `Liste` has exactly one entry in `table`, and the table nothing else.
template <class Liste, class Plugin>
consteval bool couvre(std::span<const EntreeOperation<Plugin>> table) {
    if (table.size() != Liste::declarees.size()) return false;
    for (const auto& declaree : Liste::declarees) {
        std::size_t trouvees = 0;
        for (const auto& e : table) trouvees += e.nom == declaree.nom ? 1 : 0;
        if (trouvees != 1) return false;
    }
    return true;
}

// Runs the operation `nom` of `table`; "Opération non prise en charge : {nom}" for any other name.
template <class Plugin>
Resultat<Json> executer(std::span<const EntreeOperation<Plugin>> table, std::string_view nom, Plugin& plugin,
                        const Json& arguments) {
    for (const auto& e : table) {
        if (e.nom == nom) return e.executer(plugin, arguments);
    }
    return echec(texte_operation_inconnue(nom));
}

}  // namespace plugins
