#pragma once
// The JavaScriptCore context of the engine thread, with a run-time bound on every call into it: the
// engine's watchdog looks in every 50 ms, and a call that has run past its bound (or that runs while
// the program leaves) is ended with an error. Its heap is bounded too, checked after every call and at
// every look of the watchdog: past the bound the call is ended and the context refuses any other, its
// owner has to drop it to get the memory back. The context is used on the thread that made it only.

#include <JavaScriptCore/JavaScript.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "features/speedrun/engine/script_bridge/garde_memoire.hpp"
#include "features/speedrun/engine/timer/chrono.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

class ContexteJs {
public:
    explicit ContexteJs(GardeMemoire garde = GardeMemoire());
    ~ContexteJs();
    ContexteJs(const ContexteJs&) = delete;
    ContexteJs& operator=(const ContexteJs&) = delete;

    JSGlobalContextRef ctx() const { return ctx_; }
    JSObjectRef global() const { return JSContextGetGlobalObject(ctx_); }

    // Evaluates a script under the bound: its value, or the error's text.
    Resultat<JSValueRef> evaluer(std::string_view source, std::chrono::milliseconds limite);
    // Calls a function under the bound: its value, or the error's text.
    Resultat<JSValueRef> appeler(JSObjectRef fonction, std::span<const JSValueRef> arguments,
                                 std::chrono::milliseconds limite);

    // The text of a value (its ToString), or nothing when that throws.
    std::optional<std::string> texte(JSValueRef valeur);
    JSValueRef chaine(std::string_view texte);
    // The same, kept in slot `emplacement` and made again only when the text differs from the slot's:
    // the texts of one engine cycle go to every method of the cycle, and the game's to every cycle.
    JSValueRef chaine_gardee(std::size_t emplacement, std::string_view texte);
    static constexpr std::size_t emplacements = 8;
    void definir_global(std::string_view nom, JSValueRef valeur);
    JSValueRef lire_global(std::string_view nom);

    // Set by the watchdog when it ended the last call.
    bool dernier_appel_expire() const { return expire_; }
    // The heap's size in bytes once it has passed its bound; nothing before.
    std::optional<std::uint64_t> memoire_depassee() const;
    std::uint64_t limite_memoire() const { return garde_.limite(); }

    // A function kept alive for the life of the context (protected from the collector).
    JSObjectRef garder(JSObjectRef fonction);

    // The compiled method runner of the script bridge (null until set).
    JSObjectRef executeur() const { return executeur_; }
    void definir_executeur(JSObjectRef fonction) { executeur_ = garder(fonction); }

private:
    static bool surveiller(JSContextRef ctx, void* donnees);
    // Measures the heap when the watch asks for it; true once it has passed its bound.
    bool controler_memoire();
    void armer();
    Resultat<JSValueRef> conclure(JSValueRef valeur, JSValueRef exception, std::chrono::milliseconds limite);

    std::vector<JSObjectRef> gardees_;
    struct ChaineGardee {
        std::string texte;
        JSValueRef valeur = nullptr;
    };
    std::array<ChaineGardee, emplacements> chaines_gardees_;
    JSObjectRef executeur_ = nullptr;
    JSContextGroupRef groupe_ = nullptr;
    JSGlobalContextRef ctx_ = nullptr;
    Instant echeance_{};
    bool expire_ = false;
    GardeMemoire garde_;
    bool memoire_depassee_ = false;
    Instant prochain_controle_{};
};

// The text of a JavaScript string.
std::string texte_chaine(JSStringRef chaine);

}  // namespace speedrun
