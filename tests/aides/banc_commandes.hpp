#pragma once
// A bench to call commands the way the page does: a runtime, the registered states, an in-memory host
// and a registry. Answers are awaited with a bound, so a command that never answers fails the test.
// From the first bench on, every answer and every event of the in-memory host is checked against the
// contract with the page: a difference fails the test that met it.

#include <chrono>
#include <future>

#include <boost/asio/use_future.hpp>
#include <memory>
#include <optional>
#include <string>

#include "aides/app_handle_memoire.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/runtime.hpp"

namespace aides {

class BancCommandes {
public:
    BancCommandes();

    Runtime runtime{2, 2};
    Etats etats;
    std::shared_ptr<AppHandleMemoire> app;
    Registre registre;

    // The handle the commands receive is `app` as it is when the call is made: a test may replace it.
    Environnement environnement() {
        if (app) etats.enregistrer(std::static_pointer_cast<AppHandle>(app));
        return {&etats, runtime.executeur()};
    }

    // Nothing when the name is not handled; otherwise the answer (the test fails after 30 s without one).
    std::optional<Resultat<Json>> appeler(std::string nom, Arguments arguments = Json::object());
    std::optional<Resultat<Json>> appeler_json(std::string nom, std::string_view arguments_json) {
        return appeler(std::move(nom), Arguments(Json::parse(arguments_json)));
    }
};

// Turns on the checks of answers and events against the contract, for the rest of the test program.
void verifier_contrat();

// A call's outcome as a test compares it: the value as the page receives it, or the error text.
inline std::string valeur_ou_erreur(const Resultat<Json>& r) { return r.has_value() ? r->dump() : r.error(); }

// The error text of a call that should fail; a success reads "succès : " and its value.
inline std::string erreur(const Resultat<Json>& r) { return r.has_value() ? "succès : " + r->dump() : r.error(); }

// Runs a coroutine on the runtime and waits for its result (bounded like above).
template <class T>
T attendre(Runtime& runtime, asio::awaitable<T> tache) {
    auto futur = asio::co_spawn(runtime.executeur(), std::move(tache), asio::use_future);
    if (futur.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        throw std::runtime_error("coroutine sans fin");
    }
    return futur.get();
}

}  // namespace aides
