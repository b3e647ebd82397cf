#include "features/speedrun/engine/asl_engine/moteur.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/asl_engine/tick.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/engine/script_bridge/natifs.hpp"
#include "features/speedrun/engine/script_bridge/prelude.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "features/speedrun/journal_speedrun.hpp"
#include "hote/app_handle.hpp"
#include "lib/utf8.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace speedrun {
namespace {

// Auto-splitter scripts are a few kilobytes; the bound keeps a wrong file from holding the load.
constexpr std::uint64_t taille_max_script = 4ull << 20;

EvenementSpeedrun evenement(TypeEvenement type) { return EvenementSpeedrun{.type = type}; }

std::string temps_courant(const ChronoSpeedrun& timer) { return texte_temps(temps(timer)); }

Resultat<std::string> lire_script(const std::string& path) {
    auto texte = plateforme::lire_fichier_borne(path, taille_max_script);
    if (!texte) return echec(fmt::format("Lecture fichier: {}", texte.error()));
    if (!utf8_valide(*texte)) return echec("Lecture fichier: contenu qui n'est pas de l'UTF-8 valide");
    return texte;
}

void journaliser_abandon(std::string_view path) {
    journal::attention(cible_moteur, "[ASL] Chargement abandonné (délai de la commande dépassé): {}", path);
}

// Where a new script's methods wait, beside those in force, until its load is taken on.
constexpr std::string_view prefixe_en_attente = "__asl_prochain_";

// True when the block compiled (as a method waiting to replace the one in force).
bool compiler_bloc(MoteurAsl& moteur, std::string_view nom, std::string_view code) {
    const std::string js = transpiler_asl(code);
    journal::debug(cible_moteur, "[ASL] Compilation '{}' ({}→{} chars)", nom, code.size(), js.size());
    const auto compile = evaluer_script(moteur.bridge, enveloppe_methode(nom, js, prefixe_en_attente));
    if (compile) {
        journal::debug(cible_pont, "[ASL] Méthode '{}' compilée", nom);
        return true;
    }
    journal::attention(cible_pont, "[ASL] Méthode '{}' non compilée: {}", nom, compile.error());
    const std::string texte = fmt::format("Compilation {}: {}", nom, compile.error());
    journal::attention(cible_moteur, "[ASL] Méthode '{}' non compilée: {}", nom, texte);
    return false;
}

// The waiting methods take the place of those in force (`installer`), or are dropped.
void conclure_methodes(MoteurAsl& moteur, const std::set<std::string, std::less<>>& compilees, bool installer) {
    for (const auto& nom : compilees) {
        const std::string attente = fmt::format("globalThis.{}{}", prefixe_en_attente, nom);
        const std::string source = installer ? fmt::format("globalThis.__asl_{} = {}; delete {};", nom, attente, attente)
                                             : fmt::format("delete {};", attente);
        const auto fait = evaluer_script(moteur.bridge, source);
        if (installer && fait) moteur.bridge.methodes_compilees.emplace(nom);
        if (installer && !fait) journal::attention(cible_pont, "[ASL] Méthode '{}' non compilée: {}", nom, fait.error());
    }
}

enum class Suite { continuer, finir };

Suite traiter(MoteurAsl& moteur, CommandeMoteur& commande, AppHandle& app) {
    const auto emettre = [&](const EvenementSpeedrun& e) { ::emettre(app, evenement_speedrun, charge_evenement(e)); };
    return std::visit(
        [&](auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, ChargerScript>) {
                // A load its command gave up on before it began is not even started; one given up on during
                // its steps leaves the script in force (see `charger_script`). Either way nobody hears it.
                if (message.accord->abandonne()) {
                    journaliser_abandon(message.path);
                } else {
                    (void)message.reponse.envoyer(
                        charger_script(moteur, message.path, [&accord = *message.accord] { return accord.engager(); }));
                }
            } else if constexpr (std::is_same_v<T, Demarrer>) {
                demarrer_moteur(moteur, message);
            } else if constexpr (std::is_same_v<T, Arreter>) {
                moteur.running = false;
                journal::info(cible_moteur, "[ASL] Moteur arrêté");
                emettre(evenement(TypeEvenement::stopped));
            } else if constexpr (std::is_same_v<T, MajSettings>) {
                moteur.settings = {message.start, message.split, message.reset};
            } else if constexpr (std::is_same_v<T, CommandeAction>) {
                if (const auto e = appliquer_action(moteur, message.action)) emettre(*e);
            } else if constexpr (std::is_same_v<T, Fermer>) {
                moteur.running = false;
                journal::info(cible_moteur, "[ASL] Moteur arrêté");
                return Suite::finir;
            }
            return Suite::continuer;
        },
        commande);
}

}  // namespace

std::optional<ActionManuelle> action_depuis_texte(std::string_view texte) {
    constexpr std::pair<std::string_view, ActionManuelle> actions[] = {
        {"start", ActionManuelle::Start}, {"split", ActionManuelle::Split}, {"skip", ActionManuelle::Skip},
        {"undo", ActionManuelle::Undo},   {"reset", ActionManuelle::Reset}, {"pause", ActionManuelle::Pause}};
    for (const auto& [nom, action] : actions) {
        if (nom == texte) return action;
    }
    return std::nullopt;
}

MoteurAsl creer_moteur_asl() {
    MoteurAsl moteur;
    moteur.bridge = creer_contexte_js(prelude_asl());
    return moteur;
}

std::chrono::milliseconds pause_cycle(const MoteurAsl& moteur) {
    if (!moteur.running) return std::chrono::milliseconds(50);
    const double ms = std::trunc(1000.0 / moteur.refresh_rate);
    std::uint64_t entier = 0;
    if (ms >= 18446744073709551616.0) entier = std::numeric_limits<std::uint64_t>::max();
    else if (ms > 0) entier = static_cast<std::uint64_t>(ms);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::clamp<std::uint64_t>(entier, 10, 1u << 30)));
}

std::string enveloppe_methode(std::string_view nom, std::string_view code_js, std::string_view prefixe) {
    return fmt::format(R"js(globalThis.{2}{0} = function (timer, old, current, vars, game, settings) {{
  var refreshRate = 1000 / 15, version = '', memory = game, modules = game ? game.modules : null;
  if (game) {{
    if (game.Modules === undefined && modules !== undefined && modules !== null) game.Modules = modules;
    if (game.Process === undefined) game.Process = game;
    if (game.Id === undefined && game.id !== undefined && game.id !== 0) game.Id = game.id;
    if (game.ProcessName === undefined && game.processName !== undefined) game.ProcessName = String(game.processName).replace(/\.exe$/i, '');
    if (game.Memory === undefined) game.Memory = typeof globalThis.MemoryWatcherList === 'function' ? new globalThis.MemoryWatcherList() : {{}};
    if (game.ReadBytes === undefined) game.ReadBytes = globalThis.__mem_read_bytes;
    if (modules instanceof Array) {{
      for (var __i = 0; __i < modules.length; ++__i) {{
        var __m = modules[__i];
        if (__m && __m.ModuleName === undefined) {{
          __m.ModuleName = __m.moduleName; __m.BaseAddress = __m.baseAddress; __m.ModuleMemorySize = __m.moduleMemorySize;
        }}
      }}
      if (game.MainModule === undefined && modules.length > 0) game.MainModule = modules[0];
    }}
  }}
  if (timer) {{
    ['OnStart', 'OnSplit', 'OnReset', 'OnPause', 'OnResume', 'OnUndoSplit', 'OnSkipSplit'].forEach(function (n) {{
      if (timer[n] === undefined) timer[n] = {{}};
    }});
  }}
  globalThis.__asl_last_error = null;
  try {{
{1}
  }} catch (e) {{
    globalThis.__asl_last_error = '{0}: ' + (e !== null && e !== undefined && e.message !== undefined ? e.message : String(e));
    return null;
  }}
  return null;
}};)js",
                       nom, code_js, prefixe);
}

ReponseChargement charger_script(MoteurAsl& moteur, const std::string& path, const std::function<bool()>& engager) {
    const auto texte = lire_script(path);
    if (!texte) return echec(texte.error());
    auto script = parser_asl(*texte);
    if (!script) return echec(fmt::format("Parse ASL: {}", script.error()));

    std::set<std::string, std::less<>> compilees;
    for (const auto nom : noms_blocs_asl) {
        if (const auto code = script->bloc(nom); code && compiler_bloc(moteur, nom, *code)) compilees.emplace(nom);
    }
    if (!engager()) {
        conclure_methodes(moteur, compilees, false);
        journaliser_abandon(path);
        return echec("Chargement abandonné");
    }
    reinitialiser_globales_script(moteur.bridge);
    definir_dossier_script(std::filesystem::absolute(path).parent_path());
    moteur.bridge.methodes_compilees.clear();
    conclure_methodes(moteur, compilees, true);
    moteur.settings = {script->bloc("start").has_value(), script->bloc("split").has_value(),
                       script->bloc("reset").has_value()};
    moteur.script = std::move(*script);

    if (moteur.bridge.methodes_compilees.contains("startup")) {
        const auto resultat = executer_methode(moteur.bridge, "startup", "{}", "{}", "{}", std::nullopt, moteur.settings);
        if (resultat) {
            journal::debug(cible_pont, "[ASL] Startup result: {}", *resultat);
            journal::info(cible_moteur, "[ASL] Startup exécuté");
        } else {
            journal::attention(cible_moteur, "[ASL] Error in startup: {}", resultat.error());
        }
    }
    // A startup that took more memory than a script may have is not a script loaded: it is stopped.
    if (auto arret = arreter_si_memoire_depassee(moteur)) return echec(std::move(*arret));
    moteur.assistant_manquant = assistant_manquant(moteur.bridge);
    if (moteur.assistant_manquant) {
        journal::attention(cible_moteur, "[ASL] {}", *moteur.assistant_manquant);
        moteur.a_emettre.push_back(EvenementSpeedrun{.type = TypeEvenement::error, .message = *moteur.assistant_manquant});
    }
    return std::vector<ReglageAsl>{{"start", "Start the timer", moteur.settings.start, std::nullopt},
                                   {"split", "Split the timer", moteur.settings.split, std::nullopt},
                                   {"reset", "Reset the timer", moteur.settings.reset, std::nullopt}};
}

void detacher(MoteurAsl& moteur) {
    moteur.process.reset();
    moteur.texte_jeu.clear();
    moteur.init_done = false;
    moteur.bridge.pid_attache.reset();
    effacer_processus_courant();
    moteur.watchers.clear();
    moteur.tick_count = 0;
}

std::optional<std::string> arreter_si_memoire_depassee(MoteurAsl& moteur) {
    const auto depassee = memoire_depassee(moteur.bridge);
    if (!depassee) return std::nullopt;
    std::string message = fmt::format("Script arrêté : il a pris plus de mémoire que les {} Mio permis ({} Mio)",
                                      depassee->limite >> 20, depassee->tas >> 20);
    journal::erreur(cible_moteur, "[ASL] {}", message);
    // The engine goes on without a script, its timer as it was, so that the streamer keeps the run's
    // buttons; the game is let go with the script's watchers, and found again for the next script.
    detacher(moteur);
    moteur.script.reset();
    moteur.assistant_manquant.reset();
    // The context goes before the new one is made: its heap is given back to the system as it is destroyed.
    const auto limites = std::pair{moteur.bridge.limite, moteur.bridge.limite_pour_init};
    moteur.bridge = PontScript();
    moteur.bridge = creer_contexte_js(prelude_asl());
    std::tie(moteur.bridge.limite, moteur.bridge.limite_pour_init) = limites;
    moteur.a_emettre.push_back(EvenementSpeedrun{.type = TypeEvenement::error, .message = message});
    return message;
}

void demarrer_moteur(MoteurAsl& moteur, const Demarrer& demande) {
    moteur.settings = {demande.start, demande.split, demande.reset};
    auto& timer = moteur.timer;
    timer.total_splits = demande.total_splits;
    reinitialiser(timer);
    timer.created = timer.start = HorlogeStable::now();
    timer.paused_at = 0;
    // Everything of the former attachment goes, not only the engine's own reference: the natives must not
    // read a game the next ticks have not found again.
    detacher(moteur);
    moteur.running = true;
    journal::info(cible_moteur, "[ASL] Moteur démarré ({} splits)", demande.total_splits);
}

std::optional<EvenementSpeedrun> appliquer_action(MoteurAsl& moteur, ActionManuelle action) {
    auto& timer = moteur.timer;
    switch (action) {
    case ActionManuelle::Start: {
        if (timer.phase != PhaseTimer::NotRunning) return std::nullopt;
        lancer(timer);
        journal::info(cible_moteur, "[ASL] Timer démarré (manuel)");
        return evenement(TypeEvenement::started);
    }
    case ActionManuelle::Split: {
        if (timer.phase != PhaseTimer::Running) return std::nullopt;
        split(timer);
        auto e = evenement(timer.phase == PhaseTimer::Ended ? TypeEvenement::ended : TypeEvenement::split);
        e.time = temps_courant(timer);
        if (e.type == TypeEvenement::ended) {
            journal::info(cible_moteur, "[ASL] Run terminée (manuel) — {}", e.time);
        } else {
            e.index = timer.split_index;
            journal::info(cible_moteur, "[ASL] Split (manuel) #{} — {}", timer.split_index, e.time);
        }
        return e;
    }
    case ActionManuelle::Skip: {
        if (timer.phase != PhaseTimer::Running && timer.phase != PhaseTimer::Paused) return std::nullopt;
        if (timer.total_splits == 0 || timer.split_index < timer.total_splits - 1) ++timer.split_index;
        journal::info(cible_moteur, "[ASL] Split skip (manuel) → #{}", timer.split_index);
        auto e = evenement(TypeEvenement::splitSkipped);
        e.index = timer.split_index;
        return e;
    }
    case ActionManuelle::Undo: {
        if (timer.phase == PhaseTimer::NotRunning) return std::nullopt;
        if (timer.split_index > 0) {
            if (timer.phase == PhaseTimer::Ended) {
                timer.phase = PhaseTimer::Running;
                timer.final.reset();
            }
            --timer.split_index;
        }
        journal::info(cible_moteur, "[ASL] Split undo (manuel) → #{}", timer.split_index);
        auto e = evenement(TypeEvenement::splitUndone);
        e.index = timer.split_index;
        return e;
    }
    case ActionManuelle::Reset: {
        if (timer.phase == PhaseTimer::NotRunning) return std::nullopt;
        reinitialiser(timer);
        journal::info(cible_moteur, "[ASL] Reset (manuel)");
        return evenement(TypeEvenement::reset);
    }
    case ActionManuelle::Pause: {
        if (timer.phase == PhaseTimer::Ended) return std::nullopt;
        basculer_pause(timer);
        if (timer.phase == PhaseTimer::Paused) {
            journal::info(cible_moteur, "[ASL] Pause (manuel)");
            return evenement(TypeEvenement::paused);
        }
        journal::info(cible_moteur, "[ASL] Resume (manuel)");
        return evenement(TypeEvenement::resumed);
    }
    }
    return std::nullopt;
}

void boucle_moteur(Recepteur<CommandeMoteur> recepteur, std::shared_ptr<AppHandle> app) {
    MoteurAsl moteur = creer_moteur_asl();
    const auto emettre_en_attente = [&] {
        for (const auto& e : std::exchange(moteur.a_emettre, {})) ::emettre(*app, evenement_speedrun, charge_evenement(e));
    };
    const auto traiter_message = [&](CommandeMoteur& commande) {
        const Suite suite = traiter(moteur, commande, *app);
        emettre_en_attente();
        return suite;
    };
    for (;;) {
        // Messages first, in order, then one tick, then the pause; a message that arrives during the pause
        // is handled at once and starts a new cycle.
        while (auto commande = recepteur.essayer()) {
            if (traiter_message(*commande) == Suite::finir) return;
        }
        if (arret_moteurs_demande()) return;
        if (moteur.running) {
            if (const auto e = tick_moteur(moteur)) ::emettre(*app, evenement_speedrun, charge_evenement(*e));
            arreter_si_memoire_depassee(moteur);
            emettre_en_attente();
        }
        Reception reception = Reception::delai;
        auto commande = recepteur.attendre_pendant(pause_cycle(moteur), &reception);
        if (commande && traiter_message(*commande) == Suite::finir) return;
        // Nobody can reach the engine any more.
        if (reception == Reception::ferme) return;
    }
}

Resultat<PoigneeMoteurAsl> creer_moteur(std::shared_ptr<AppHandle> app) {
    auto [emetteur, recepteur] = canal<CommandeMoteur>();
    auto boite = std::make_shared<Recepteur<CommandeMoteur>>(std::move(recepteur));
    auto lance = FilPossede::lancer("qiv-speedrun", [boite, app = std::move(app)] { boucle_moteur(std::move(*boite), app); });
    if (!lance) return echec(std::move(lance.error()));
    return PoigneeMoteurAsl(std::move(emetteur), std::move(*lance));
}

}  // namespace speedrun
