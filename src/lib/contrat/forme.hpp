#pragma once
// The shape of a JSON value the core sends the page, read from the C++ type that the core writes it from.
// A record is a plain struct described with Boost.Describe; its members are its keys, in declaration
// order (a trailing underscore is dropped, for keys that are C++ keywords):
//
//   struct ListeProfils {
//       std::vector<std::string> profils;
//       std::optional<std::string> profilActif;   // null when empty
//   };
//   BOOST_DESCRIBE_STRUCT(ListeProfils, (), (profils, profilActif))
//
//   const contrat::Forme& forme = contrat::forme_de<ListeProfils>();
//
// The same description writes the value (ecriture.hpp), checks a value received (verification.hpp) and
// gives the page its types (typescript.hpp), so the three cannot drift apart.
//
// Types and their shapes: Etiquette<"texte"> (that text), std::variant of records (one of them),
// std::tuple (an array of its members, in order), bool, integers, floating numbers, std::string, std::vector<T> and std::array (an array),
// std::optional<T> (T or null), Facultatif<T> (a member left out when empty), std::map<std::string, T>
// (an object of T by key), described structs (an object), described enumerations (one text per
// enumerator: its name, or the `TextesJson<E>` given for it), Json (any value), Lu<schema> and
// ListeLue<schema> (a record, or an array of records, as the JSON record reader writes them), AuMoins<T>
// (an object with at least the members of T, others passed on as they came).
// This header stays light: no JSON library, only Boost.Describe.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace lecture_json {
struct Schema;
}

namespace contrat {

enum class Sorte : std::uint8_t {
    nul,           // always null (a command that answers nothing)
    booleen,
    entier,        // a JSON integer
    nombre,        // any JSON number
    texte,
    liste,         // an array of `element`
    objet,         // the keys of `champs`, no other
    nullable,      // `element` or null
    dictionnaire,  // an object whose every value is an `element`
    enumeration,   // one of `textes`
    valeur,        // any JSON value
    schema_lu,     // a record of `schema`, as the JSON record reader writes it
    variante,      // one of `alternatives` (records told apart by a tag)
    tuple,         // an array of exactly `alternatives`, in order
};

struct Forme;

struct ChampForme {
    std::string_view cle;
    const Forme* forme = nullptr;
    bool facultatif = false;  // the key is left out when there is no value
};

struct Forme {
    Sorte sorte = Sorte::valeur;
    std::string_view nom{};                   // objet, enumeration: the name the page's types use
    const Forme* element = nullptr;           // liste, nullable, dictionnaire
    std::span<const ChampForme> champs{};     // objet
    std::span<const std::string_view> textes{};  // enumeration
    const lecture_json::Schema* schema = nullptr;  // schema_lu
    std::span<const Forme* const> alternatives{};  // variante, tuple
    bool ouvert = false;                           // objet: other keys may come too, of any value
};

// A member left out of its object when it holds nothing (where `std::optional` writes null).
template <class T>
struct Facultatif : std::optional<T> {
    using std::optional<T>::optional;
    using std::optional<T>::operator=;
};

// The texts of an enumeration's values, in the order of its description, where its enumerators' names
// cannot be them ("en-cours"):  template <> struct contrat::TextesJson<Etat> { static constexpr
// std::string_view textes[] = {"connecte", "en-cours"}; };
template <class E>
struct TextesJson;

// A text known when compiling, for template arguments: Etiquette<"split">.
template <std::size_t N>
struct TexteFixe {
    char texte[N]{};
    constexpr TexteFixe(const char (&source)[N]) {
        for (std::size_t i = 0; i < N; ++i) texte[i] = source[i];
    }
    constexpr std::string_view vue() const { return {texte, N - 1}; }
};

// A member that always holds the same text: the tag that tells the records of a variant apart.
//   struct Split { contrat::Etiquette<"split"> type; std::string time; };
template <TexteFixe T>
struct Etiquette {
    static constexpr std::string_view texte = T.vue();
};

// A record (or an array of records) read by the JSON record reader with `S`, passed on as it was read
// (defined in lu.hpp).
template <const lecture_json::Schema& S>
struct Lu;
template <const lecture_json::Schema& S>
struct ListeLue;
// An object that holds at least the members of the described record `T`, and whatever else its source
// sent, passed on as it came (defined in lu.hpp): a peer's own record, of which only some keys are known.
template <class T>
struct AuMoins;

template <class T, class = void>
struct Decrit;  // static constexpr Forme forme;

template <class T>
constexpr const Forme& forme_de() noexcept {
    return Decrit<std::remove_cvref_t<T>>::forme;
}

namespace detail {

// "profils::ListeProfils" → "ListeProfils", from the compiler's name of this function.
template <class T>
constexpr std::string_view nom_complet() noexcept {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::size_t debut = f.find("T = ") + 4;
    constexpr std::size_t fin = f.find_first_of("];", debut);
    return f.substr(debut, fin - debut);
}

template <class T>
constexpr std::string_view nom_court() noexcept {
    constexpr std::string_view complet = nom_complet<T>();
    constexpr std::size_t fin_gabarit = complet.find('<');
    constexpr std::string_view sans_gabarit = complet.substr(0, fin_gabarit);
    constexpr std::size_t dernier = sans_gabarit.rfind("::");
    return dernier == std::string_view::npos ? sans_gabarit : sans_gabarit.substr(dernier + 2);
}

// The name copied into storage of its own, so that it outlives nothing it points into.
template <class T>
struct NomStocke {
    static constexpr std::size_t taille = nom_court<T>().size();
    static constexpr std::array<char, taille + 1> texte = [] {
        std::array<char, taille + 1> t{};
        for (std::size_t i = 0; i < taille; ++i) t[i] = nom_court<T>()[i];
        return t;
    }();
    static constexpr std::string_view vue{texte.data(), taille};
};

constexpr std::string_view cle_membre(const char* nom) noexcept {
    std::string_view cle = nom;
    if (cle.ends_with('_')) cle.remove_suffix(1);
    return cle;
}

template <class T>
struct EstFacultatif : std::false_type {};
template <class T>
struct EstFacultatif<Facultatif<T>> : std::true_type {
    using type = T;
};

template <class T>
using SansFacultatif = typename std::conditional_t<EstFacultatif<T>::value, EstFacultatif<T>, std::type_identity<T>>::type;

template <class T, class D>
using TypeMembre = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;

template <class T, template <class...> class L, class... D>
constexpr std::array<ChampForme, sizeof...(D)> champs(L<D...>) noexcept {
    return {ChampForme{cle_membre(D::name), &forme_de<SansFacultatif<TypeMembre<T, D>>>(),
                       EstFacultatif<TypeMembre<T, D>>::value}...};
}

template <class E, class = void>
struct TextesEnumeration {
    template <template <class...> class L, class... D>
    static constexpr std::array<std::string_view, sizeof...(D)> noms(L<D...>) noexcept {
        return {cle_membre(D::name)...};
    }
    static constexpr auto textes = noms(boost::describe::describe_enumerators<E>{});
};
template <class E>
struct TextesEnumeration<E, std::void_t<decltype(TextesJson<E>::textes)>> {
    static constexpr auto& textes = TextesJson<E>::textes;
};

}  // namespace detail

// The JSON text of an enumeration's value; empty for a value it does not describe.
template <class E>
constexpr std::string_view texte_enumeration(E valeur) noexcept {
    std::string_view texte;
    std::size_t i = 0;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (d.value == valeur) texte = detail::TextesEnumeration<E>::textes[i];
        ++i;
    });
    return texte;
}

template <>
struct Decrit<bool> {
    static constexpr Forme forme{Sorte::booleen};
};
template <class T>
struct Decrit<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr Forme forme{Sorte::entier};
};
template <class T>
struct Decrit<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr Forme forme{Sorte::nombre};
};
template <>
struct Decrit<std::string> {
    static constexpr Forme forme{Sorte::texte};
};
template <>
struct Decrit<std::string_view> {
    static constexpr Forme forme{Sorte::texte};
};
template <>
struct Decrit<std::nullptr_t> {
    static constexpr Forme forme{Sorte::nul};
};
template <>
struct Decrit<void> {
    static constexpr Forme forme{Sorte::nul};
};
template <>
struct Decrit<nlohmann::ordered_json> {
    static constexpr Forme forme{Sorte::valeur};
};
template <class T, class Allocateur>
struct Decrit<std::vector<T, Allocateur>> {
    static constexpr Forme forme{.sorte = Sorte::liste, .element = &forme_de<T>()};
};
template <class T, std::size_t N>
struct Decrit<std::array<T, N>> {
    static constexpr Forme forme{.sorte = Sorte::liste, .element = &forme_de<T>()};
};
template <class T>
struct Decrit<std::optional<T>> {
    static constexpr Forme forme{.sorte = Sorte::nullable, .element = &forme_de<T>()};
};
template <class T>
struct Decrit<std::map<std::string, T>> {
    static constexpr Forme forme{.sorte = Sorte::dictionnaire, .element = &forme_de<T>()};
};
template <const lecture_json::Schema& S>
struct Decrit<Lu<S>> {
    static constexpr Forme forme{.sorte = Sorte::schema_lu, .schema = &S};
};
template <const lecture_json::Schema& S>
struct Decrit<ListeLue<S>> {
    static constexpr Forme forme{.sorte = Sorte::liste, .element = &forme_de<Lu<S>>()};
};

template <class T>
struct Decrit<AuMoins<T>> {
    static constexpr Forme forme{.sorte = Sorte::objet, .nom = detail::NomStocke<T>::vue, .champs = Decrit<T>::champs,
                                 .ouvert = true};
};

template <TexteFixe T>
struct Decrit<Etiquette<T>> {
    static constexpr std::string_view textes[] = {Etiquette<T>::texte};
    static constexpr Forme forme{.sorte = Sorte::enumeration, .textes = textes};
};
template <class... T>
struct Decrit<std::variant<T...>> {
    static constexpr const Forme* alternatives[] = {&forme_de<T>()...};
    static constexpr Forme forme{.sorte = Sorte::variante, .alternatives = alternatives};
};

template <class... T>
struct Decrit<std::tuple<T...>> {
    static constexpr const Forme* alternatives[] = {&forme_de<T>()...};
    static constexpr Forme forme{.sorte = Sorte::tuple, .alternatives = alternatives};
};

template <class T>
struct Decrit<T, std::enable_if_t<boost::describe::has_describe_members<T>::value && std::is_class_v<T>>> {
    static constexpr auto champs =
        detail::champs<T>(boost::describe::describe_members<T, boost::describe::mod_public>{});
    static constexpr Forme forme{.sorte = Sorte::objet, .nom = detail::NomStocke<T>::vue, .champs = champs};
};

template <class E>
struct Decrit<E, std::enable_if_t<boost::describe::has_describe_enumerators<E>::value>> {
    static constexpr Forme forme{.sorte = Sorte::enumeration, .nom = detail::NomStocke<E>::vue,
                                 .textes = detail::TextesEnumeration<E>::textes};
};

// A named event the core sends the page, with the type of its payload.
template <class Charge>
struct Evenement {
    std::string_view nom;
};

}  // namespace contrat
