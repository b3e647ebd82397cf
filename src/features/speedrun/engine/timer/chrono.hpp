#pragma once
// The speedrun timer: a real time on the monotonic clock, frozen while paused, and an optional game time
// that an auto-splitter sets (gameTime) or holds still during loading screens (isLoading). Operations
// take the present instant so that tests can drive time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace speedrun {

// The engine thread's own time: a plain thread, it waits on its channel, not on the runtime's timers.
using HorlogeStable = std::chrono::steady_clock;
using Instant = HorlogeStable::time_point;

enum class PhaseTimer : std::uint8_t { NotRunning = 0, Running = 1, Paused = 2, Ended = 3 };

std::string_view nom_phase(PhaseTimer phase);

struct ChronoSpeedrun {
    std::optional<double> final;        // seconds, once the run ended
    std::optional<double> game_offset;  // real time minus game time, once a game time is known
    std::optional<double> frozen_game;  // the game time held while loading
    Instant created = HorlogeStable::now();
    Instant start = created;  // origin of the real time; moved forward on resume
    double paused_at = 0;     // the real time when paused
    std::int32_t split_index = -1;
    std::int32_t total_splits = 0;
    bool is_loading = false;
    PhaseTimer phase = PhaseTimer::NotRunning;
};

struct TempsTimer {
    std::optional<double> reel;
    std::optional<double> jeu;
};

// From NotRunning only: a new run.
void lancer(ChronoSpeedrun& chrono, Instant maintenant = HorlogeStable::now());
// From Running only, when the real time is above 0; ends the run on its last split.
void split(ChronoSpeedrun& chrono, Instant maintenant = HorlogeStable::now());
// Running ⇄ Paused; NotRunning starts a run; Ended stays.
void basculer_pause(ChronoSpeedrun& chrono, Instant maintenant = HorlogeStable::now());
TempsTimer temps(const ChronoSpeedrun& chrono, Instant maintenant = HorlogeStable::now());
void fixer_temps_jeu(ChronoSpeedrun& chrono, double secondes, Instant maintenant = HorlogeStable::now());
void fixer_chargement(ChronoSpeedrun& chrono, bool chargement, Instant maintenant = HorlogeStable::now());
// Back to NotRunning: no split, final, game time or loading; instants and total kept.
void reinitialiser(ChronoSpeedrun& chrono);

// 01:02.345 below an hour, 1:02:03.456 from one; negative and not-a-number read as 0.
std::string texte_secondes(double secondes);
// The game time's text when there is one, else the real time's, else the empty time.
std::string texte_temps(const TempsTimer& temps);
inline constexpr std::string_view texte_vide = "00:00.00";

}  // namespace speedrun
