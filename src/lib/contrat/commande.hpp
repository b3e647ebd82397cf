#pragma once
// A command the page may call, declared once: its name, its JSON arguments in order (each a key and the
// C++ type it decodes into) and the type of its answer. A feature lists its commands in its
// `contrat.hpp`:
//
//   using Commandes = contrat::Commandes<
//       contrat::Commande<"obs_lister_profils", ListeProfils>,
//       contrat::Commande<"obs_changer_profil", void, contrat::Texte<"nomProfil">>,
//       contrat::Commande<"qiv_profil", Lu<ProfilUser>, contrat::Texte<"apiBase">,
//                         contrat::Argument<"userId", std::optional<std::string>>>>;
//
// and registers each body by that name (lib/commandes/registre.hpp), which the compiler checks against
// the declaration: the answer's type, and the body's JSON parameters in the declared order. The
// composition root joins the features' lists into the contract (app/contrat.hpp), from which the page's
// types are written and the core's answers checked.
//
// Argument types: std::string (a text), double (any number), bool, the integer types (a whole number in
// the type's range), std::vector<std::string>, Json (any value), a described record or a list of them;
// std::optional<T> for an argument that may be left out or null. This header stays light: no JSON
// library, so the page's types can be written from the declarations alone.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "lib/contrat/declaration.hpp"

namespace contrat {

template <TexteFixe Cle, class T>
struct Argument {
    static constexpr std::string_view cle = Cle.vue();
    using Type = T;
};

// The most common argument: a required text.
template <TexteFixe Cle>
using Texte = Argument<Cle, std::string>;

namespace detail {

template <class T>
struct EstOptionnel : std::false_type {};
template <class T>
struct EstOptionnel<std::optional<T>> : std::true_type {};

template <class A>
constexpr ArgumentDeclare argument_declare() noexcept {
    return {A::cle, &forme_de<typename A::Type>(), EstOptionnel<typename A::Type>::value};
}

}  // namespace detail

template <TexteFixe Nom, class Reponse, class... Arguments>
struct Commande {
    static constexpr std::string_view nom = Nom.vue();
    using TypeReponse = Reponse;
    // The types of the JSON arguments, in order.
    using TypesArguments = std::tuple<typename Arguments::Type...>;
    static constexpr std::array<ArgumentDeclare, sizeof...(Arguments)> arguments{
        detail::argument_declare<Arguments>()...};
    static constexpr CommandeDeclaree declaree{nom, &forme_de<Reponse>(), arguments};
};

// A list of commands: a feature's, or the whole contract.
template <class... C>
struct Commandes {
    static constexpr std::array<CommandeDeclaree, sizeof...(C)> declarees{C::declaree...};
};

namespace detail {

template <class... L>
struct Jointure;
template <>
struct Jointure<> {
    using type = Commandes<>;
};
template <class... C>
struct Jointure<Commandes<C...>> {
    using type = Commandes<C...>;
};
template <class... A, class... B, class... Reste>
struct Jointure<Commandes<A...>, Commandes<B...>, Reste...> : Jointure<Commandes<A..., B...>, Reste...> {};

template <TexteFixe Nom, class Liste>
struct Recherche;
template <TexteFixe Nom, class... C>
struct Recherche<Nom, Commandes<C...>> {
    static constexpr std::size_t nombre = ((C::nom == Nom.vue() ? 1 : 0) + ... + 0);
    static constexpr std::size_t indice = [] {
        constexpr bool egaux[] = {(C::nom == Nom.vue())..., false};
        std::size_t i = 0;
        while (i < sizeof...(C) && !egaux[i]) ++i;
        return i;
    }();
};

template <std::size_t I, class Liste>
struct Element;
template <std::size_t I, class... C>
struct Element<I, Commandes<C...>> {
    using type = std::tuple_element_t<I, std::tuple<C...>>;
};

}  // namespace detail

// The lists joined into one, in order.
template <class... Listes>
using Joindre = typename detail::Jointure<Listes...>::type;

// Whether `Liste` declares `Nom` exactly once.
template <class Liste, TexteFixe Nom>
concept Declaree = detail::Recherche<Nom, Liste>::nombre == 1;

// The declaration of `Nom` in `Liste`.
template <class Liste, TexteFixe Nom>
    requires Declaree<Liste, Nom>
using CommandeDe = typename detail::Element<detail::Recherche<Nom, Liste>::indice, Liste>::type;

}  // namespace contrat
