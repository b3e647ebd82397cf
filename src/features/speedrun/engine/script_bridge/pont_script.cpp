#include "features/speedrun/engine/script_bridge/pont_script.hpp"

#include <array>

#include <fmt/format.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/engine/script_bridge/contexte_js.hpp"
#include "features/speedrun/engine/script_bridge/natifs.hpp"
#include "features/speedrun/journal_speedrun.hpp"
#include "lib/json.hpp"

namespace speedrun {
namespace {

// The runner, compiled once: it takes the engine's texts, makes the script's arguments of them, calls the
// method and answers {"result": …} as JSON text. No source text is made per call.
constexpr std::string_view source_executeur = R"js((function () {
  var rappel = function (module, base, offsets, type, game, extra) {
    return __natif_deref(module, base, offsets, type, extra ? extra : 0);
  };
  return function (nom, timer, old, current, game, reader, attache) {
    globalThis.__deref_callback = attache ? rappel : null;
    var t = JSON.parse(timer), o = JSON.parse(old), c = JSON.parse(current);
    var vars = globalThis.__asl_vars;
    var g = game === null ? null : JSON.parse(game);
    var r = JSON.parse(reader);
    if (!globalThis.__asl_settings) {
      globalThis.__asl_settings = typeof globalThis.__creerSettings === 'function'
        ? globalThis.__creerSettings(r) : { Reader: r };
    } else {
      globalThis.__asl_settings.Reader = r;
    }
    return JSON.stringify({ result: globalThis['__asl_' + nom](t, o, c, vars, g, globalThis.__asl_settings) });
  };
})())js";

std::string texte_reglages(const ReglagesAuto& r) {
    return fmt::format(R"({{"start":{},"split":{},"reset":{}}})", r.start, r.split, r.reset);
}

std::string reponse(std::string_view texte) {
    const Json lu = lire_json(texte);
    if (!lu.is_object()) return "null";
    const auto it = lu.find("result");
    if (it == lu.end()) return "null";
    return json_compact(*it);
}

}  // namespace

PontScript::PontScript() = default;
PontScript::~PontScript() = default;
PontScript::PontScript(PontScript&&) noexcept = default;
PontScript& PontScript::operator=(PontScript&&) noexcept = default;

PontScript creer_contexte_js(std::string_view prelude) {
    PontScript pont;
    pont.contexte = std::make_unique<ContexteJs>();
    auto& contexte = *pont.contexte;
    enregistrer_print(contexte);
    if (!prelude.empty()) {
        if (const auto evalue = contexte.evaluer(prelude, limite_init); !evalue) {
            journal::attention(cible_pont, "[ASL] Erreur initialisation API JS: {}", evalue.error());
        }
    }
    enregistrer_natifs(contexte);
    journal::debug(cible_pont, "[ASL] Callbacks natifs pont mémoire enregistrés");
    reinitialiser_globales_script(pont);
    const auto executeur = contexte.evaluer(source_executeur, limite_methode);
    if (executeur && JSValueIsObject(contexte.ctx(), *executeur)) {
        contexte.definir_executeur(JSValueToObject(contexte.ctx(), *executeur, nullptr));
    }
    return pont;
}

Resultat<void> evaluer_script(PontScript& pont, std::string_view source) {
    auto evalue = pont.contexte->evaluer(source, pont.limite);
    if (!evalue) return echec(std::move(evalue.error()));
    return {};
}

void reinitialiser_globales_script(PontScript& pont) {
    auto& contexte = *pont.contexte;
    contexte.definir_global("__asl_vars", JSObjectMake(contexte.ctx(), nullptr, nullptr));
    contexte.definir_global("__asl_settings", JSValueMakeNull(contexte.ctx()));
    contexte.definir_global("__asl_assistant_manquant", JSValueMakeNull(contexte.ctx()));
}

std::optional<std::string> texte_global(PontScript& pont, std::string_view nom) {
    auto& contexte = *pont.contexte;
    const JSValueRef valeur = contexte.lire_global(nom);
    if (valeur == nullptr || !JSValueIsString(contexte.ctx(), valeur)) return std::nullopt;
    return contexte.texte(valeur);
}

std::optional<MemoireDepassee> memoire_depassee(const PontScript& pont) {
    const auto tas = pont.contexte->memoire_depassee();
    if (!tas) return std::nullopt;
    return MemoireDepassee{*tas, pont.contexte->limite_memoire()};
}

std::optional<std::string> derniere_erreur_script(PontScript& pont) { return texte_global(pont, "__asl_last_error"); }

Resultat<std::string> executer_methode(PontScript& pont, std::string_view nom, std::string_view timer,
                                       std::string_view old, std::string_view current,
                                       std::optional<std::string_view> game, const ReglagesAuto& reglages) {
    if (!pont.methodes_compilees.contains(nom)) return std::string("null");
    auto& contexte = *pont.contexte;
    if (contexte.executeur() == nullptr) return echec(fmt::format("Exécution {}: contexte de script incomplet", nom));
    const std::array<JSValueRef, 7> arguments{
        contexte.chaine(nom),
        contexte.chaine_gardee(0, timer),
        contexte.chaine_gardee(1, old),
        contexte.chaine_gardee(2, current),
        game ? contexte.chaine_gardee(3, *game) : JSValueMakeNull(contexte.ctx()),
        contexte.chaine_gardee(4, texte_reglages(reglages)),
        JSValueMakeBoolean(contexte.ctx(), pont.pid_attache.has_value())};
    const auto resultat = contexte.appeler(contexte.executeur(), arguments, nom == "init" ? pont.limite_pour_init : pont.limite);
    if (!resultat) {
        if (contexte.dernier_appel_expire()) {
            // A method cut short did not finish: an init stopped this way is tried again.
            contexte.definir_global("__asl_last_error", contexte.chaine(fmt::format("{}: {}", nom, resultat.error())));
        }
        // Leaving the program stops the script: nothing to report then.
        if (!arret_moteurs_demande()) journal::attention(cible_pont, "[ASL] Erreur exécution '{}': {}", nom, resultat.error());
        return echec(fmt::format("Exécution {}: {}", nom, resultat.error()));
    }
    if (!JSValueIsString(contexte.ctx(), *resultat)) return std::string("null");
    const auto texte = contexte.texte(*resultat);
    return texte ? reponse(*texte) : std::string("null");
}

}  // namespace speedrun
