#pragma once
// Registration and dispatch of the page's commands.
//
// A feature declares its commands in its `contrat.hpp` (lib/contrat/commande.hpp) and names their bodies
// in its `enregistrer_commandes(Registre&)`:
//   registre.tache<Commandes, "obs_changer_scene">(&obs_changer_scene);
// where the body is a free function whose parameters are the shared states it needs, by type
// (`std::shared_ptr<T>`, `T&` or `const T&` of a type with a `RoleEtat`: lib/commandes/etats.hpp), in any
// order, and its JSON arguments with the declared types in the declared order. The compiler checks the
// body against the declaration: a name the list does not declare, an answer of another type, or JSON
// parameters that differ from the declared ones do not compile.
//
// Task bodies return `asio::awaitable<Resultat<R>>` and run on the runtime's workers; main-thread
// bodies return `Resultat<R>` and run on the thread that dispatches. `R` is the declared answer
// (lib/contrat/forme.hpp): a described record, a text, a number, a list…, `void` for an answer of null;
// the page receives it written as JSON.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/mp11/algorithm.hpp>

#include "lib/asio.hpp"
#include "lib/commandes/arguments.hpp"
#include "lib/commandes/etats.hpp"
#include "lib/contrat/commande.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

// Bytes delivered instead of a JSON object: no command of this program takes them as arguments.
struct CorpsBrut {
    std::vector<std::uint8_t> octets;
};
using Arguments = std::variant<Json, CorpsBrut>;

// Completes the page's call exactly once, with the value or the error text. May be called on any thread.
using Repondeur = std::move_only_function<void(Resultat<Json>)>;

struct Appel {
    std::string nom;
    Arguments arguments;
    Repondeur repondre;
};

// What the dispatcher hands to the bodies.
struct Environnement {
    const Etats* etats = nullptr;
    asio::any_io_executor executeur;  // the runtime's workers
};

// Error texts of the dispatcher (the host's own: they name the command and the key).
std::string texte_commande_introuvable(std::string_view nom);
std::string texte_argument_manquant(std::string_view commande, std::string_view cle);
std::string texte_argument_invalide(std::string_view commande, std::string_view cle, std::string_view detail);
std::string texte_etat_absent(std::string_view commande, std::string_view role);

namespace detail_registre {

template <class T>
struct SansOptionnel {
    using type = T;
};
template <class T>
struct SansOptionnel<std::optional<T>> {
    using type = T;
};

// A JSON argument of the body.
template <class P>
struct Parametre {
    static constexpr bool etat = false;
    using valeur = std::remove_cvref_t<P>;
    using stockage = valeur;
    static constexpr bool optionnel = !std::is_same_v<valeur, typename SansOptionnel<valeur>::type>;
    using decodeur = DecodeurArgument<typename SansOptionnel<valeur>::type>;
    static valeur&& passer(stockage& s) { return std::move(s); }
};

// A shared state, kept by the body beyond the call.
template <class T>
    requires EtatPartage<T>
struct Parametre<std::shared_ptr<T>> {
    static constexpr bool etat = true;
    using Etat = T;
    using stockage = std::shared_ptr<T>;
    static std::shared_ptr<T> passer(stockage& s) { return s; }
};

// A shared state, for the time of the call.
template <class T>
    requires EtatPartage<std::remove_const_t<T>>
struct Parametre<T&> {
    static constexpr bool etat = true;
    using Etat = std::remove_const_t<T>;
    using stockage = std::shared_ptr<Etat>;
    static T& passer(stockage& s) { return *s; }
};

template <class P>
using EstArgument = std::bool_constant<!Parametre<P>::etat>;
template <class P>
using ValeurArgument = typename Parametre<P>::valeur;

// The types of a body's JSON parameters, in order.
template <class... P>
using ArgumentsDuCorps =
    boost::mp11::mp_rename<boost::mp11::mp_transform<ValeurArgument, boost::mp11::mp_copy_if<boost::mp11::mp_list<P...>, EstArgument>>,
                           std::tuple>;

// Rank of parameter I among the JSON arguments of P...
template <std::size_t I, class... P>
constexpr std::size_t rang_argument() {
    constexpr bool arguments[] = {!Parametre<P>::etat..., false};
    std::size_t rang = 0;
    for (std::size_t k = 0; k < I; ++k) rang += arguments[k] ? 1 : 0;
    return rang;
}

}  // namespace detail_registre

// A body answers the type its command declares.
template <class Commande, class R>
concept RepondLeTypeDeclare = std::is_same_v<R, typename Commande::TypeReponse>;

// A body's JSON parameters are the declared arguments, in the declared order.
template <class Commande, class... P>
concept PrendLesArgumentsDeclares =
    std::is_same_v<detail_registre::ArgumentsDuCorps<P...>, typename Commande::TypesArguments>;

template <class Commande, class R, class... P>
concept CorpsConforme = RepondLeTypeDeclare<Commande, R> && PrendLesArgumentsDeclares<Commande, P...>;

class Registre {
public:
    using CorpsEfface = void (*)();

    // A task body ready to run: its call made (the coroutine is not started yet) and what its parameters
    // refer to, which must outlive it.
    struct CorpsPret {
        asio::awaitable<Resultat<Json>> corps;
        std::shared_ptr<void> parametres;
    };

    struct Inscription;
    using PreparerTache = Resultat<CorpsPret> (*)(const Inscription&, const Arguments&, const Environnement&);
    using ExecuterPrincipal = Resultat<Json> (*)(const Inscription&, const Arguments&, const Environnement&);

    // One command as the dispatcher runs it: its declaration, its body and, by its mode, the function
    // that decodes the parameters and calls it (the only code written per signature).
    struct Inscription {
        std::string_view nom;
        std::span<const contrat::ArgumentDeclare> arguments;
        const contrat::Forme* reponse = nullptr;
        CorpsEfface corps = nullptr;
        PreparerTache preparer = nullptr;      // task commands
        ExecuterPrincipal executer = nullptr;  // main-thread commands
    };

    template <class Liste, contrat::TexteFixe Nom, class R, class... P>
        requires contrat::Declaree<Liste, Nom> && CorpsConforme<contrat::CommandeDe<Liste, Nom>, R, P...>
    void tache(asio::awaitable<Resultat<R>> (*corps)(P...)) {
        using Commande = contrat::CommandeDe<Liste, Nom>;
        inscrire({Commande::nom, Commande::arguments, &contrat::forme_de<R>(), reinterpret_cast<CorpsEfface>(corps),
                  &preparer_tache<R, P...>, nullptr});
    }

    template <class Liste, contrat::TexteFixe Nom, class R, class... P>
        requires contrat::Declaree<Liste, Nom> && CorpsConforme<contrat::CommandeDe<Liste, Nom>, R, P...>
    void fil_principal(Resultat<R> (*corps)(P...)) {
        using Commande = contrat::CommandeDe<Liste, Nom>;
        inscrire({Commande::nom, Commande::arguments, &contrat::forme_de<R>(), reinterpret_cast<CorpsEfface>(corps),
                  nullptr, &executer_principal<R, P...>});
    }

    // The command of that exact name, or null. Allocates nothing and takes no lock: the table is filled
    // at start-up, before the first call, and never changes afterwards.
    const Inscription* trouver(std::string_view nom) const;
    bool est_enregistree(std::string_view nom) const { return trouver(nom) != nullptr; }
    // Sorted by name.
    std::span<const Inscription> inscriptions() const { return inscriptions_; }

private:
    void inscrire(Inscription inscription);

    template <class P>
    static Resultat<void> decoder_un(typename detail_registre::Parametre<P>::stockage& stockage,
                                     const Inscription& inscription, std::size_t rang, const Arguments& arguments,
                                     const Environnement& environnement) {
        using Trait = detail_registre::Parametre<P>;
        if constexpr (Trait::etat) {
            stockage = environnement.etats ? environnement.etats->template obtenir<typename Trait::Etat>() : nullptr;
            if (!stockage) {
                return echec(texte_etat_absent(inscription.nom,
                                               cle_role<typename Trait::Etat>(inscription.executer != nullptr)));
            }
            return {};
        } else {
            const contrat::ArgumentDeclare& argument = inscription.arguments[rang];
            auto valeur = valeur_argument(inscription.nom, argument, arguments);
            if (!valeur) return echec(std::move(valeur.error()));
            if (*valeur == nullptr) {
                if constexpr (Trait::optionnel) return {};
                else return echec(texte_argument_manquant(inscription.nom, argument.cle));
            }
            auto decode = Trait::decodeur::decoder(**valeur);
            if (!decode) return echec(texte_argument_invalide(inscription.nom, argument.cle, decode.error()));
            stockage = std::move(*decode);
            return {};
        }
    }

    template <class... P, std::size_t... I>
    static Resultat<std::tuple<typename detail_registre::Parametre<P>::stockage...>> decoder_tous(
        const Inscription& inscription, const Arguments& arguments, const Environnement& environnement,
        std::index_sequence<I...>) {
        std::tuple<typename detail_registre::Parametre<P>::stockage...> stockages;
        Resultat<void> etat{};
        // Parameters decode in order; the first failure stops the others.
        ((etat = etat ? decoder_un<P>(std::get<I>(stockages), inscription, detail_registre::rang_argument<I, P...>(),
                                      arguments, environnement)
                      : etat),
         ...);
        if (!etat) return echec(std::move(etat.error()));
        return stockages;
    }

    // Looks up the argument's key; nothing when absent (or null for an optional one).
    static Resultat<const Json*> valeur_argument(std::string_view commande, const contrat::ArgumentDeclare& argument,
                                                 const Arguments& arguments);

    // A body's answer as the page receives it.
    template <class R>
    static Resultat<Json> en_json(Resultat<R> reponse) {
        if (!reponse) return echec(std::move(reponse.error()));
        if constexpr (std::is_void_v<R>) return Json(nullptr);
        else if constexpr (std::is_same_v<R, Json>) return std::move(*reponse);
        else return contrat::json_de(*reponse);
    }

    template <class R>
    static asio::awaitable<Resultat<Json>> tache_en_json(asio::awaitable<Resultat<R>> corps) {
        auto reponse = co_await std::move(corps);
        co_return en_json<R>(std::move(reponse));
    }

    template <class R, class... P>
    static Resultat<CorpsPret> preparer_tache(const Inscription& inscription, const Arguments& arguments,
                                              const Environnement& environnement) {
        using Stockages = std::tuple<typename detail_registre::Parametre<P>::stockage...>;
        auto stockages = decoder_tous<P...>(inscription, arguments, environnement, std::index_sequence_for<P...>{});
        if (!stockages) return echec(std::move(stockages.error()));
        auto tenus = std::make_shared<Stockages>(std::move(*stockages));
        const auto fonction = reinterpret_cast<asio::awaitable<Resultat<R>> (*)(P...)>(inscription.corps);
        auto appel = std::apply([&](auto&... s) { return fonction(detail_registre::Parametre<P>::passer(s)...); }, *tenus);
        if constexpr (std::is_same_v<R, Json>) return CorpsPret{std::move(appel), std::move(tenus)};
        else return CorpsPret{tache_en_json<R>(std::move(appel)), std::move(tenus)};
    }

    template <class R, class... P>
    static Resultat<Json> executer_principal(const Inscription& inscription, const Arguments& arguments,
                                             const Environnement& environnement) {
        auto stockages = decoder_tous<P...>(inscription, arguments, environnement, std::index_sequence_for<P...>{});
        if (!stockages) return echec(std::move(stockages.error()));
        const auto fonction = reinterpret_cast<Resultat<R> (*)(P...)>(inscription.corps);
        return en_json<R>(
            std::apply([&](auto&... s) { return fonction(detail_registre::Parametre<P>::passer(s)...); }, *stockages));
    }

    std::vector<Inscription> inscriptions_;
};

// Selects the command by its exact name and runs it: a task command is started and true returned at
// once; a main-thread command has answered when this returns true. A name without a registered body
// is not handled: the call is released unanswered and false returned (the host then answers not-found).
bool gestionnaire_invoke(const Registre& registre, const Environnement& environnement, Appel&& appel);
