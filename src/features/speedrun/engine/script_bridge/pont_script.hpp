#pragma once
// The script context of the engine: one JavaScript context for the life of the engine thread, holding
// the prelude, the natives, the compiled methods of the loaded script (`__asl_<name>`) and what scripts
// keep between calls (`__asl_vars`, `__asl_settings`, their own globals). Data crosses only as JSON
// texts: the timer, old, current and game texts go in, one JSON text comes back.
//
// Every call into the context has a run-time bound; a method that runs past it ends with an error, and
// the engine goes on at its next cycle.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

namespace speedrun {

class ContexteJs;

// What a method may take: enough for the usual signature scans of whole modules in init, little enough
// that a script stuck in a loop costs the engine one second of its cycle.
inline constexpr std::chrono::milliseconds limite_methode{1000};
inline constexpr std::chrono::milliseconds limite_init{5000};

struct ReglagesAuto {
    bool start = false;
    bool split = false;
    bool reset = false;
};

struct PontScript {
    std::unique_ptr<ContexteJs> contexte;
    std::optional<std::uint32_t> pid_attache;
    std::set<std::string, std::less<>> methodes_compilees;
    std::chrono::milliseconds limite = limite_methode;
    std::chrono::milliseconds limite_pour_init = limite_init;

    PontScript();
    ~PontScript();
    PontScript(PontScript&&) noexcept;
    PontScript& operator=(PontScript&&) noexcept;
};

// The context with `print`, the prelude (a failure is logged and what ran stays), the other natives and
// empty `__asl_vars` and `__asl_settings`.
PontScript creer_contexte_js(std::string_view prelude);

// Runs the compiled method `nom` with the engine's texts; its answer as JSON text ("null" when it is not
// compiled, returns nothing or an answer JSON cannot write), or "Exécution {nom}: {error}".
Resultat<std::string> executer_methode(PontScript& pont, std::string_view nom, std::string_view timer,
                                       std::string_view old, std::string_view current,
                                       std::optional<std::string_view> game, const ReglagesAuto& reglages);

// Evaluates a statement under the method bound; the engine's error text on failure.
Resultat<void> evaluer_script(PontScript& pont, std::string_view source);

// `__asl_vars` := {} and `__asl_settings` := null, as at every script load; no helper library asked for.
void reinitialiser_globales_script(PontScript& pont);

// The text of the global `nom` when it is a string, else nothing.
std::optional<std::string> texte_global(PontScript& pont, std::string_view nom);
// The text of the global `__asl_last_error` when it is a string, else nothing.
std::optional<std::string> derniere_erreur_script(PontScript& pont);
// Once the context has passed its memory bound (every call then fails at once): its heap at the last
// measure and the bound, in bytes. Nothing while it is within it.
struct MemoireDepassee {
    std::uint64_t tas = 0;
    std::uint64_t limite = 0;
};
std::optional<MemoireDepassee> memoire_depassee(const PontScript& pont);

// What the loaded script was told when it loaded a helper library that cannot run here, else nothing.
inline std::optional<std::string> assistant_manquant(PontScript& pont) { return texte_global(pont, "__asl_assistant_manquant"); }

}  // namespace speedrun
