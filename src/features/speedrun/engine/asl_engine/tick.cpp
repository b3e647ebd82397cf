#include "features/speedrun/engine/asl_engine/tick.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/journal_speedrun.hpp"

namespace speedrun {
namespace {

// A line that would come every cycle while a wait lasts (for the game, its init, its start condition) is
// written when the wait begins, then about once a minute: a log shared when asking for help stays readable.
std::uint32_t cycles_par_minute(const MoteurAsl& moteur) {
    return std::max<std::uint32_t>(15, static_cast<std::uint32_t>(60'000 / pause_cycle(moteur).count()));
}
bool compter_et_ecrire(MoteurAsl& moteur) {
    ++moteur.tick_count;
    return moteur.tick_count == 1 || moteur.tick_count % cycles_par_minute(moteur) == 0;
}

bool compilee(const MoteurAsl& moteur, std::string_view nom) { return moteur.bridge.methodes_compilees.contains(nom); }

struct TextesCycle {
    std::string timer, old, current;
};

// Runs a block that is compiled; its answer, or nothing after its warning line.
std::optional<std::string> executer(MoteurAsl& moteur, std::string_view nom, const TextesCycle& textes,
                                    std::string_view ligne_erreur) {
    // Past its memory bound the script runs no more: the engine stops it once the cycle ends.
    if (memoire_depassee(moteur.bridge)) return std::nullopt;
    auto reponse = executer_methode(moteur.bridge, nom, textes.timer, textes.old, textes.current,
                                    std::string_view(moteur.texte_jeu), moteur.settings);
    if (!reponse) {
        if (!arret_moteurs_demande()) journal::attention(cible_moteur, fmt::runtime(ligne_erreur), reponse.error());
        return std::nullopt;
    }
    return std::move(*reponse);
}

EvenementSpeedrun evenement(TypeEvenement type) { return EvenementSpeedrun{.type = type}; }

}  // namespace

EvenementSpeedrun attacher_processus(MoteurAsl& moteur, const std::string& candidat,
                                     std::shared_ptr<MemoireProcessus> process) {
    journal::info(cible_moteur, "[ASL] Connecté au processus '{}' (PID {})", process->name(), process->pid());
    moteur.process = process;
    std::vector<WatcherMemoire> watchers;
    if (const auto* etats = moteur.script->etats_de(candidat); etats != nullptr && !etats->empty()) {
        for (const auto& variable : etats->front().variables) {
            if (auto watcher = creer_watcher(variable)) watchers.push_back(std::move(*watcher));
        }
    }
    journal::info(cible_moteur, "[ASL] {} watcher(s) construit(s) depuis state('{}')", watchers.size(), candidat);
    moteur.watchers = std::move(watchers);
    moteur.texte_jeu = serialize_process(*process);
    definir_processus_courant(process);
    moteur.init_done = false;
    moteur.bridge.pid_attache = process->pid();
    moteur.tick_count = 0;
    moteur.dernier_refus.reset();
    auto connecte = evenement(TypeEvenement::connected);
    connecte.process = process->name();
    connecte.pid = process->pid();
    if (moteur.assistant_manquant) {
        moteur.a_emettre.push_back(EvenementSpeedrun{.type = TypeEvenement::error, .message = *moteur.assistant_manquant});
    }
    return connecte;
}

namespace {

std::optional<EvenementSpeedrun> chercher_jeu(MoteurAsl& moteur) {
    std::vector<std::string> candidats;
    for (const auto& [nom, etats] : moteur.script->etats) candidats.push_back(nom);
    for (const auto& candidat : candidats) {
        auto trouve = find_by_name(candidat);
        if (trouve.process) return attacher_processus(moteur, candidat, std::move(trouve.process));
        if (trouve.refus) {
            // Written when a process is first refused: a refusal that lasts (the system's ptrace policy)
            // would otherwise fill the log 70 times a second; the waiting line still comes.
            if (moteur.dernier_refus != trouve.refus->pid) {
                journal::attention(cible_processus, "[Speedrun] OpenProcess failed for PID {} ({}): {}", trouve.refus->pid,
                                   candidat, trouve.refus->raison);
            }
            moteur.dernier_refus = trouve.refus->pid;
        }
    }
    if (compter_et_ecrire(moteur)) {
        journal::info(cible_moteur, "[ASL] En attente du processus (scan: {})", fmt::join(candidats, ", "));
    }
    return std::nullopt;
}

std::optional<EvenementSpeedrun> jeu_ferme(MoteurAsl& moteur) {
    journal::info(cible_moteur, "[ASL] Processus jeu fermé");
    if (moteur.timer.phase != PhaseTimer::NotRunning) reinitialiser(moteur.timer);
    detacher(moteur);
    return evenement(TypeEvenement::disconnected);
}

bool est_echec_init(const std::optional<std::string>& erreur) {
    return erreur && !erreur->empty() && *erreur != "null" && *erreur != "undefined";
}

EvenementSpeedrun evenement_temps(const MoteurAsl& moteur) {
    const auto t = temps(moteur.timer);
    auto e = evenement(TypeEvenement::time);
    e.real_time = t.reel ? texte_secondes(*t.reel) : std::string(texte_vide);
    if (t.jeu) e.game_time = texte_secondes(*t.jeu);
    return e;
}

std::optional<EvenementSpeedrun> cycle_script(MoteurAsl& moteur) {
    TextesCycle textes;
    textes.timer = texte_timer(moteur.timer);
    maj_watchers(moteur.watchers, *moteur.process);
    textes.current = texte_courantes(moteur.watchers);
    textes.old = texte_anciennes(moteur.watchers);

    if (!moteur.init_done) {
        if (compilee(moteur, "init")) executer(moteur, "init", textes, "[ASL] Error in init (natif): {}");
        if (const auto erreur = derniere_erreur_script(moteur.bridge); est_echec_init(erreur)) {
            if (compter_et_ecrire(moteur)) journal::attention(cible_moteur, "[ASL] Init échoué (retry): {}", *erreur);
            return std::nullopt;
        }
        moteur.init_done = true;
        moteur.tick_count = 0;
        journal::info(cible_moteur, "[ASL] Init terminé");
    } else if (compilee(moteur, "update")) {
        executer(moteur, "update", textes, "[ASL] Error in update: {}");
    }

    auto& timer = moteur.timer;
    if (timer.phase == PhaseTimer::Running || timer.phase == PhaseTimer::Paused) {
        if (compilee(moteur, "isLoading")) {
            if (const auto r = executer(moteur, "isLoading", textes, "[ASL] Error in isLoading: {}")) {
                fixer_chargement(timer, *r == "true");
            }
        }
        if (compilee(moteur, "gameTime")) {
            if (const auto r = executer(moteur, "gameTime", textes, "[ASL] Error in gameTime: {}")) {
                if (const Json valeur = lire_json(*r); valeur.is_number()) fixer_temps_jeu(timer, valeur.get<double>());
            }
        }
        bool sans_split = false;
        if (compilee(moteur, "reset")) {
            const auto r = executer(moteur, "reset", textes, "[ASL] Error in reset: {}");
            if (r == "true") {
                if (moteur.settings.reset) {
                    reinitialiser(timer);
                    return evenement(TypeEvenement::reset);
                }
                sans_split = true;
            }
        }
        if (!sans_split && compilee(moteur, "split")) {
            const auto r = executer(moteur, "split", textes, "[ASL] Error in split: {}");
            if (r == "true" && moteur.settings.split && timer.phase == PhaseTimer::Running) {
                split(timer);
                const std::string texte = texte_temps(temps(timer));
                auto e = evenement(timer.phase == PhaseTimer::Ended ? TypeEvenement::ended : TypeEvenement::split);
                e.time = texte;
                e.index = timer.split_index;
                return e;
            }
        }
    } else if (timer.phase == PhaseTimer::NotRunning && compilee(moteur, "start")) {
        if (const auto r = executer(moteur, "start", textes, "[ASL] Error in start: {}")) {
            if (*r == "true" && moteur.settings.start) {
                lancer(timer);
                journal::info(cible_moteur, "[ASL] Timer démarré");
                return evenement(TypeEvenement::started);
            }
            if (compter_et_ecrire(moteur)) {
                journal::info(cible_moteur, "[ASL] start()={} (settings.start={}) — en attente condition jeu", *r,
                              moteur.settings.start);
            }
        }
    }
    if (timer.phase == PhaseTimer::Running || timer.phase == PhaseTimer::Paused) return evenement_temps(moteur);
    return std::nullopt;
}

}  // namespace

std::optional<EvenementSpeedrun> tick_moteur(MoteurAsl& moteur) {
    if (!moteur.running || !moteur.script) return std::nullopt;
    if (moteur.process) {
        if (!moteur.process->is_running()) return jeu_ferme(moteur);
        return cycle_script(moteur);
    }
    return chercher_jeu(moteur);
}

std::string serialize_process(MemoireProcessus& process) {
    nlohmann::json modules = nlohmann::json::array();
    for (const auto& module : process.modules()) {
        modules.push_back({{"moduleName", module.name}, {"baseAddress", module.base}, {"moduleMemorySize", module.size}});
    }
    const nlohmann::json jeu{{"id", process.pid()},
                             {"processName", process.name()},
                             {"is64Bit", process.is_64bit()},
                             {"modules", std::move(modules)}};
    return jeu.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string texte_timer(const ChronoSpeedrun& timer, Instant maintenant) {
    // Written by hand, keys in ascending order: it is made at every cycle.
    const auto t = temps(timer, maintenant);
    const auto nombre = [](const std::optional<double>& v) {
        return v && std::isfinite(*v) ? fmt::format("{}", *v) : std::string("null");
    };
    return fmt::format(R"({{"currentPhase":"{}","currentSplitIndex":{},"currentTime":"{}","gameTime":{},"realTime":{},"totalSplits":{}}})",
                       nom_phase(timer.phase), timer.split_index, texte_temps(t), nombre(t.jeu), nombre(t.reel),
                       timer.total_splits);
}

}  // namespace speedrun
