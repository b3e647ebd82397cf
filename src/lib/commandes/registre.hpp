#pragma once
// Registration and dispatch of the page's commands.
//
// A feature names its bodies in its `enregistrer_commandes(Registre&)`:
//   registre.tache("obs_changer_scene", &obs_changer_scene);
// where the body is a free function whose parameters are the shared states it needs, by type
// (`std::shared_ptr<ObsClient>`, `std::shared_ptr<ChatManager>`, `const HttpClientPartage&`,
// `std::shared_ptr<ServeurDiffusion>`, `AppHandle&` or `std::shared_ptr<AppHandle>`), in any order, and its JSON arguments in the order
// of the catalogue, typed as their decoders say (`std::string`, `double`, `std::uint16_t`,
// `std::optional<std::string>`, `Json`…). Registration checks the signature against the catalogue and
// stops the program on a mismatch (a programming fault, found by the first test that registers it).
//
// Task bodies return `asio::awaitable<Resultat<R>>` and run on the runtime's workers; main-thread
// bodies return `Resultat<R>` and run on the thread that dispatches. `R` is the answer's declared type
// (lib/contrat/forme.hpp): a described record, a text, a number, a list…, `void` for an answer of null;
// the page receives it written as JSON. The registry keeps its shape, which the contract checks.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "lib/asio.hpp"
#include "lib/commandes/arguments.hpp"
#include "lib/commandes/catalogue.hpp"
#include "lib/commandes/etats.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class ObsClient;
class ChatManager;
struct HttpClientPartage;
class ServeurDiffusion;
class AppHandle;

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
    Etats* etats = nullptr;
    asio::any_io_executor executeur;  // the runtime's workers
    std::shared_ptr<AppHandle> app;
};

// Error texts of the dispatcher (the host's own: they name the command and the key).
std::string texte_commande_introuvable(std::string_view nom);
std::string texte_argument_manquant(std::string_view commande, std::string_view cle);
std::string texte_argument_invalide(std::string_view commande, std::string_view cle, std::string_view detail);
std::string texte_etat_absent(std::string_view commande, std::string_view role);

namespace detail_registre {

template <class P>
struct TraitParametre {  // a JSON argument
    using valeur = std::remove_cvref_t<P>;
    using stockage = valeur;
    static constexpr GenreParametre genre = GenreParametre::argument;
    static constexpr bool optionnel = false;
    using decodeur = DecodeurArgument<valeur>;
    static valeur passer(stockage& s) { return std::move(s); }
};

template <class P>
struct TraitParametre<std::optional<P>> {
    using valeur = std::optional<P>;
    using stockage = valeur;
    static constexpr GenreParametre genre = GenreParametre::argument;
    static constexpr bool optionnel = true;
    using decodeur = DecodeurArgument<P>;
    static valeur passer(stockage& s) { return std::move(s); }
};

template <class Etat, GenreParametre G>
struct TraitEtatPartage {
    using stockage = std::shared_ptr<Etat>;
    static constexpr GenreParametre genre = G;
    static std::shared_ptr<Etat> passer(stockage& s) { return s; }
};

template <> struct TraitParametre<std::shared_ptr<ObsClient>> : TraitEtatPartage<ObsClient, GenreParametre::obs> {};
template <> struct TraitParametre<std::shared_ptr<ChatManager>> : TraitEtatPartage<ChatManager, GenreParametre::chat> {};
template <> struct TraitParametre<std::shared_ptr<ServeurDiffusion>>
    : TraitEtatPartage<ServeurDiffusion, GenreParametre::serveur> {};

// For bodies that keep the clients beyond the call (the chat's avatar fetcher).
template <> struct TraitParametre<std::shared_ptr<HttpClientPartage>>
    : TraitEtatPartage<HttpClientPartage, GenreParametre::http> {};

template <>
struct TraitParametre<const HttpClientPartage&> {
    using stockage = std::shared_ptr<HttpClientPartage>;
    static constexpr GenreParametre genre = GenreParametre::http;
    static const HttpClientPartage& passer(stockage& s) { return *s; }
};

template <>
struct TraitParametre<AppHandle&> {
    using stockage = std::shared_ptr<AppHandle>;
    static constexpr GenreParametre genre = GenreParametre::app;
    static AppHandle& passer(stockage& s) { return *s; }
};

// For bodies that keep the handle beyond the call (threads that emit events).
template <>
struct TraitParametre<std::shared_ptr<AppHandle>> {
    using stockage = std::shared_ptr<AppHandle>;
    static constexpr GenreParametre genre = GenreParametre::app;
    static std::shared_ptr<AppHandle> passer(stockage& s) { return s; }
};

template <class P>
constexpr bool est_argument = TraitParametre<P>::genre == GenreParametre::argument;

// Rank of parameter I among the JSON arguments of P...
template <std::size_t I, class... P>
constexpr std::size_t rang_argument() {
    constexpr bool arguments[] = {est_argument<P>..., false};
    std::size_t rang = 0;
    for (std::size_t k = 0; k < I; ++k) rang += arguments[k] ? 1 : 0;
    return rang;
}

// The catalogue's JSON arguments of one command, in order.
struct ClesArguments {
    std::array<const ParametreCommande*, 8> parametres{};
    std::size_t nombre = 0;
};

[[noreturn]] void signature_incompatible(std::string_view nom, std::string_view raison);
const CommandeCatalogue& entree_ou_arret(std::string_view nom, ModeCommande mode);
ClesArguments verifier_signature(const CommandeCatalogue& entree, std::span<const GenreParametre> genres,
                                 std::span<const std::pair<TypeArgument, bool>> arguments);

// Looks up the argument of `cle`; nothing when absent (or null for an optional one).
Resultat<const Json*> valeur_argument(const CommandeCatalogue& entree, const ParametreCommande& parametre,
                                      const Arguments& arguments);

template <class P>
Resultat<void> decoder_un(typename TraitParametre<P>::stockage& stockage, const CommandeCatalogue& entree,
                          const ParametreCommande* parametre, const Arguments& arguments,
                          const Environnement& environnement) {
    using Trait = TraitParametre<P>;
    if constexpr (Trait::genre == GenreParametre::argument) {
        auto valeur = valeur_argument(entree, *parametre, arguments);
        if (!valeur) return echec(std::move(valeur.error()));
        if (*valeur == nullptr) {
            if constexpr (Trait::optionnel) return {};
            else return echec(texte_argument_manquant(entree.nom, parametre->cle));
        }
        auto decode = Trait::decodeur::decoder(**valeur);
        if (!decode) return echec(texte_argument_invalide(entree.nom, parametre->cle, decode.error()));
        stockage = std::move(*decode);
        return {};
    } else if constexpr (Trait::genre == GenreParametre::app) {
        stockage = environnement.app;
        if (!stockage) return echec(texte_etat_absent(entree.nom, cle_role(Trait::genre, entree.mode)));
        return {};
    } else {
        stockage = environnement.etats ? environnement.etats->template obtenir<
                                             typename Trait::stockage::element_type>()
                                       : nullptr;
        if (!stockage) return echec(texte_etat_absent(entree.nom, cle_role(Trait::genre, entree.mode)));
        return {};
    }
}

template <class... P, std::size_t... I>
Resultat<std::tuple<typename TraitParametre<P>::stockage...>> decoder_tous(
    const CommandeCatalogue& entree, const ClesArguments& cles, const Arguments& arguments,
    const Environnement& environnement, std::index_sequence<I...>) {
    std::tuple<typename TraitParametre<P>::stockage...> stockages;
    Resultat<void> etat{};
    // Parameters decode in order; the first failure stops the others.
    ((etat = etat ? decoder_un<P>(std::get<I>(stockages), entree,
                                  est_argument<P> ? cles.parametres[rang_argument<I, P...>()] : nullptr,
                                  arguments, environnement)
                  : etat),
     ...);
    if (!etat) return echec(std::move(etat.error()));
    return stockages;
}

void repondre_exception(Repondeur& repondre, std::string_view nom, std::exception_ptr exception);

// A body's answer as the page receives it.
template <class R>
Resultat<Json> en_json(Resultat<R> reponse) {
    if (!reponse) return echec(std::move(reponse.error()));
    if constexpr (std::is_void_v<R>) return Json(nullptr);
    else if constexpr (std::is_same_v<R, Json>) return std::move(*reponse);
    else return contrat::json_de(*reponse);
}

template <class R>
asio::awaitable<Resultat<Json>> tache_en_json(asio::awaitable<Resultat<R>> corps) {
    auto reponse = co_await std::move(corps);
    co_return en_json<R>(std::move(reponse));
}

// A registered body with its type erased: the one shape the registry stores, whatever the signature.
using CorpsEfface = void (*)();

// A task body ready to run: its call made (the coroutine is not started yet) and what its parameters
// refer to, which must outlive it.
struct CorpsPret {
    asio::awaitable<Resultat<Json>> corps;
    std::shared_ptr<void> parametres;
};

using PreparerTache = Resultat<CorpsPret> (*)(CorpsEfface, const CommandeCatalogue&, const ClesArguments&,
                                              const Arguments&, const Environnement&);
using ExecuterPrincipal = Resultat<Json> (*)(CorpsEfface, const CommandeCatalogue&, const ClesArguments&,
                                             const Arguments&, const Environnement&);

// The only code written per signature: decoding the parameters and calling the body. The task's
// coroutine and its spawn are the same for every command (registre.cpp).
template <class R, class... P>
Resultat<CorpsPret> preparer_tache(CorpsEfface corps, const CommandeCatalogue& entree, const ClesArguments& cles,
                                   const Arguments& arguments, const Environnement& environnement) {
    auto stockages = decoder_tous<P...>(entree, cles, arguments, environnement, std::index_sequence_for<P...>{});
    if (!stockages) return echec(std::move(stockages.error()));
    auto tenus = std::make_shared<std::tuple<typename TraitParametre<P>::stockage...>>(std::move(*stockages));
    const auto fonction = reinterpret_cast<asio::awaitable<Resultat<R>> (*)(P...)>(corps);
    auto appel = std::apply([&](auto&... s) { return fonction(TraitParametre<P>::passer(s)...); }, *tenus);
    if constexpr (std::is_same_v<R, Json>) return CorpsPret{std::move(appel), std::move(tenus)};
    else return CorpsPret{tache_en_json<R>(std::move(appel)), std::move(tenus)};
}

template <class R, class... P>
Resultat<Json> executer_principal(CorpsEfface corps, const CommandeCatalogue& entree, const ClesArguments& cles,
                                  const Arguments& arguments, const Environnement& environnement) {
    auto stockages = decoder_tous<P...>(entree, cles, arguments, environnement, std::index_sequence_for<P...>{});
    if (!stockages) return echec(std::move(stockages.error()));
    const auto fonction = reinterpret_cast<Resultat<R> (*)(P...)>(corps);
    return en_json<R>(std::apply([&](auto&... s) { return fonction(TraitParametre<P>::passer(s)...); }, *stockages));
}

}  // namespace detail_registre

class Registre {
public:
    // How one command runs: its body and, by its mode, the function that decodes and calls it.
    struct Inscription {
        detail_registre::CorpsEfface corps = nullptr;
        detail_registre::ClesArguments cles;
        detail_registre::PreparerTache preparer = nullptr;          // task commands
        detail_registre::ExecuterPrincipal executer = nullptr;      // main-thread commands
        const contrat::Forme* reponse = nullptr;                    // the shape of what the body answers
    };

    template <class R, class... P>
    void tache(std::string_view nom, asio::awaitable<Resultat<R>> (*corps)(P...)) {
        const CommandeCatalogue& entree = detail_registre::entree_ou_arret(nom, ModeCommande::tache);
        inscrire(entree, {reinterpret_cast<detail_registre::CorpsEfface>(corps), verifier<P...>(entree),
                          &detail_registre::preparer_tache<R, P...>, nullptr, &contrat::forme_de<R>()});
    }

    template <class R, class... P>
    void fil_principal(std::string_view nom, Resultat<R> (*corps)(P...)) {
        const CommandeCatalogue& entree = detail_registre::entree_ou_arret(nom, ModeCommande::fil_principal);
        inscrire(entree, {reinterpret_cast<detail_registre::CorpsEfface>(corps), verifier<P...>(entree), nullptr,
                          &detail_registre::executer_principal<R, P...>, &contrat::forme_de<R>()});
    }

    bool est_enregistree(std::string_view nom) const;
    // Null for a command without a body.
    const Inscription* inscription(std::size_t indice) const {
        return inscriptions_[indice].corps ? &inscriptions_[indice] : nullptr;
    }

private:
    template <class... P>
    static detail_registre::ClesArguments verifier(const CommandeCatalogue& entree) {
        using namespace detail_registre;
        const std::array<GenreParametre, sizeof...(P)> genres{TraitParametre<P>::genre...};
        std::vector<std::pair<TypeArgument, bool>> arguments;
        (ajouter_argument<P>(arguments), ...);
        return verifier_signature(entree, genres, arguments);
    }

    template <class P>
    static void ajouter_argument(std::vector<std::pair<TypeArgument, bool>>& arguments) {
        using Trait = detail_registre::TraitParametre<P>;
        if constexpr (Trait::genre == GenreParametre::argument) {
            arguments.emplace_back(Trait::decodeur::type, Trait::optionnel);
        }
    }

    void inscrire(const CommandeCatalogue& entree, Inscription inscription);

    std::array<Inscription, nombre_commandes> inscriptions_{};
};

// Selects the command by its exact name and runs it: a task command is started and true returned at
// once; a main-thread command has answered when this returns true. A name without a registered body
// is not handled: the call is released unanswered and false returned (the host then answers not-found).
bool gestionnaire_invoke(const Registre& registre, const Environnement& environnement, Appel&& appel);
