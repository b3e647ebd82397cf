#include "features/speedrun/engine/timer/chrono.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace speedrun {
namespace {

double secondes_depuis(Instant origine, Instant maintenant) {
    const auto ecoule = std::chrono::duration_cast<std::chrono::nanoseconds>(maintenant - origine).count();
    return static_cast<double>(ecoule / 1'000'000'000) + static_cast<double>(ecoule % 1'000'000'000) / 1e9;
}

std::optional<double> reel(const ChronoSpeedrun& chrono, Instant maintenant) {
    switch (chrono.phase) {
    case PhaseTimer::NotRunning: return 0.0;
    case PhaseTimer::Running: return secondes_depuis(chrono.start, maintenant);
    case PhaseTimer::Paused: return chrono.paused_at;
    case PhaseTimer::Ended: return chrono.final;
    }
    return std::nullopt;
}

}  // namespace

std::string_view nom_phase(PhaseTimer phase) {
    switch (phase) {
    case PhaseTimer::NotRunning: return "NotRunning";
    case PhaseTimer::Running: return "Running";
    case PhaseTimer::Paused: return "Paused";
    case PhaseTimer::Ended: return "Ended";
    }
    return "NotRunning";
}

void lancer(ChronoSpeedrun& chrono, Instant maintenant) {
    if (chrono.phase != PhaseTimer::NotRunning) return;
    chrono.phase = PhaseTimer::Running;
    chrono.split_index = 0;
    chrono.created = chrono.start = maintenant;
    chrono.paused_at = 0;
    chrono.final.reset();
    chrono.game_offset.reset();
}

TempsTimer temps(const ChronoSpeedrun& chrono, Instant maintenant) {
    if (chrono.phase == PhaseTimer::Ended) return {chrono.final, chrono.final};
    TempsTimer t{reel(chrono, maintenant), std::nullopt};
    if (chrono.is_loading) {
        t.jeu = chrono.frozen_game;
    } else if (chrono.game_offset && t.reel) {
        t.jeu = *t.reel - *chrono.game_offset;
    }
    return t;
}

void split(ChronoSpeedrun& chrono, Instant maintenant) {
    if (chrono.phase != PhaseTimer::Running) return;
    const double r = secondes_depuis(chrono.start, maintenant);
    double t = r;
    if (chrono.is_loading) {
        t = chrono.frozen_game.value_or(r);
    } else if (chrono.game_offset) {
        t = r - *chrono.game_offset;
    }
    if (!(r > 0)) return;
    ++chrono.split_index;
    if (chrono.total_splits >= 1 && chrono.split_index == chrono.total_splits) {
        chrono.final = t;
        chrono.phase = PhaseTimer::Ended;
    }
}

void basculer_pause(ChronoSpeedrun& chrono, Instant maintenant) {
    switch (chrono.phase) {
    case PhaseTimer::Running:
        chrono.paused_at = secondes_depuis(chrono.start, maintenant);
        chrono.phase = PhaseTimer::Paused;
        break;
    case PhaseTimer::Paused:
        chrono.start = maintenant - std::chrono::duration_cast<HorlogeStable::duration>(std::chrono::duration<double>(chrono.paused_at));
        chrono.phase = PhaseTimer::Running;
        break;
    case PhaseTimer::NotRunning: lancer(chrono, maintenant); break;
    case PhaseTimer::Ended: break;
    }
}

void fixer_temps_jeu(ChronoSpeedrun& chrono, double secondes, Instant maintenant) {
    const auto r = reel(chrono, maintenant);
    if (!r) return;
    chrono.game_offset = *r - secondes;
    if (chrono.is_loading) chrono.frozen_game = secondes;
}

void fixer_chargement(ChronoSpeedrun& chrono, bool chargement, Instant maintenant) {
    if (chargement == chrono.is_loading) return;
    const auto r = reel(chrono, maintenant);
    if (chargement) {
        if (chrono.phase == PhaseTimer::Ended) {
            chrono.frozen_game = chrono.final;
        } else if (chrono.game_offset) {
            chrono.frozen_game = *r - *chrono.game_offset;
        } else {
            // A script that only says when the game loads still gets a game time: the real time without
            // the loads, as load-removing timers show it.
            chrono.frozen_game = r;
        }
        chrono.is_loading = true;
        return;
    }
    if (r && chrono.frozen_game) chrono.game_offset = *r - *chrono.frozen_game;
    chrono.is_loading = false;
}

void reinitialiser(ChronoSpeedrun& chrono) {
    chrono.split_index = -1;
    chrono.final.reset();
    chrono.game_offset.reset();
    chrono.frozen_game.reset();
    chrono.is_loading = false;
    chrono.phase = PhaseTimer::NotRunning;
}

std::string texte_secondes(double secondes) {
    const double arrondi = std::round(secondes * 1000.0);
    std::uint64_t ms = 0;
    if (arrondi >= 18446744073709551616.0) {
        ms = std::numeric_limits<std::uint64_t>::max();
    } else if (arrondi > 0) {
        ms = static_cast<std::uint64_t>(arrondi);
    }
    const std::uint64_t h = ms / 3'600'000, m = ms / 60'000 % 60, s = ms / 1000 % 60, f = ms % 1000;
    if (ms < 3'600'000) return fmt::format("{:02}:{:02}.{:03}", m, s, f);
    return fmt::format("{}:{:02}:{:02}.{:03}", h, m, s, f);
}

std::string texte_temps(const TempsTimer& t) {
    if (t.jeu) return texte_secondes(*t.jeu);
    if (t.reel) return texte_secondes(*t.reel);
    return std::string(texte_vide);
}

}  // namespace speedrun
