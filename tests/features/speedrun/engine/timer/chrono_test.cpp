// The speedrun timer with a driven clock, its time texts and the JSON of its events.
#include <gtest/gtest.h>

#include "lib/contrat/ecriture.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "features/speedrun/engine/asl_engine/tick.hpp"
#include "features/speedrun/engine/timer/chrono.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"

using namespace speedrun;
using namespace std::chrono_literals;

TEST(ChronoTextes, FormatsDeTemps) {
    struct Cas {
        double secondes;
        std::string_view texte;
    };
    const Cas cas[] = {
        {0, "00:00.000"},
        {0.0004, "00:00.000"},
        {0.0005, "00:00.001"},  // halves away from zero
        {62.345, "01:02.345"},
        {59.9995, "01:00.000"},
        {599.999, "09:59.999"},
        {3599.999, "59:59.999"},
        {3599.9996, "1:00:00.000"},  // hours from one hour on, not padded
        {45296.789, "12:34:56.789"},
        {360000, "100:00:00.000"},
        {-2, "00:00.000"},  // a negative game time
        {-0.0004, "00:00.000"},
        {std::nan(""), "00:00.000"},
        {std::numeric_limits<double>::infinity(), "5124095576030:25:51.615"},  // the largest count of milliseconds
    };
    for (const auto& c : cas) EXPECT_EQ(texte_secondes(c.secondes), c.texte) << c.secondes;

    EXPECT_EQ(texte_temps({10.0, 8.0}), "00:08.000");  // the game time first
    EXPECT_EQ(texte_temps({10.0, std::nullopt}), "00:10.000");
    EXPECT_EQ(texte_temps({std::nullopt, std::nullopt}), "00:00.00");
    EXPECT_EQ(texte_vide, "00:00.00");
}

TEST(ChronoTimer, PauseChargementEtTempsDeJeu) {
    const Instant t0{};
    ChronoSpeedrun c;
    lancer(c, t0);
    EXPECT_EQ(c.phase, PhaseTimer::Running);
    EXPECT_EQ(c.split_index, 0);
    EXPECT_EQ(temps(c, t0 + 5s).reel, 5.0);
    EXPECT_EQ(temps(c, t0 + 5s).jeu, std::nullopt);

    basculer_pause(c, t0 + 5s);
    EXPECT_EQ(c.phase, PhaseTimer::Paused);
    EXPECT_EQ(temps(c, t0 + 35s).reel, 5.0);
    basculer_pause(c, t0 + 35s);  // 30 s later: the real time goes on from 5 s
    EXPECT_EQ(temps(c, t0 + 36s).reel, 6.0);

    // A game time of 100 while the real time is 10: the offset is -90.
    fixer_temps_jeu(c, 100, t0 + 40s);
    EXPECT_EQ(c.game_offset, -90.0);
    EXPECT_EQ(temps(c, t0 + 41s).jeu, 101.0);

    // Offset 2, real time 10: loading holds the game time at 8; it goes on from 8 when loading ends at 15.
    ChronoSpeedrun d;
    lancer(d, t0);
    fixer_temps_jeu(d, 8, t0 + 10s);
    fixer_chargement(d, true, t0 + 10s);
    EXPECT_EQ(temps(d, t0 + 13s).jeu, 8.0);
    EXPECT_EQ(temps(d, t0 + 13s).reel, 13.0);
    fixer_chargement(d, true, t0 + 14s);  // no change
    fixer_chargement(d, false, t0 + 15s);
    EXPECT_EQ(d.game_offset, 7.0);
    EXPECT_EQ(temps(d, t0 + 16s).jeu, 9.0);
    EXPECT_EQ(d.frozen_game, 8.0);  // kept
    // While loading, a game time given by the script is what stands still.
    fixer_chargement(d, true, t0 + 20s);
    fixer_temps_jeu(d, 50, t0 + 21s);
    EXPECT_EQ(temps(d, t0 + 25s).jeu, 50.0);

    // Loads alone (no game time from the script) still give the real time without the loads.
    ChronoSpeedrun e;
    lancer(e, t0);
    fixer_chargement(e, true, t0 + 4s);
    EXPECT_EQ(temps(e, t0 + 6s).jeu, 4.0);
    fixer_chargement(e, false, t0 + 9s);
    EXPECT_EQ(temps(e, t0 + 10s).jeu, 5.0);
    EXPECT_EQ(temps(e, t0 + 10s).reel, 10.0);
}

TEST(ChronoTimer, SplitsFinEtRemiseAZero) {
    const Instant t0{};
    ChronoSpeedrun c;
    c.total_splits = 2;
    split(c, t0);  // not running: nothing
    EXPECT_EQ(c.split_index, -1);
    lancer(c, t0);
    split(c, t0);  // a real time of 0 is not above 0
    EXPECT_EQ(c.split_index, 0);
    split(c, t0 + 1s);
    EXPECT_EQ(c.split_index, 1);
    fixer_temps_jeu(c, 1.5, t0 + 2s);
    split(c, t0 + 3s);
    EXPECT_EQ(c.phase, PhaseTimer::Ended);
    EXPECT_EQ(c.final, 2.5);  // the game time
    EXPECT_EQ(temps(c, t0 + 9s).reel, 2.5);
    EXPECT_EQ(temps(c, t0 + 9s).jeu, 2.5);
    lancer(c, t0 + 9s);  // only from NotRunning
    basculer_pause(c, t0 + 9s);  // Ended stays
    EXPECT_EQ(c.phase, PhaseTimer::Ended);

    reinitialiser(c);
    EXPECT_EQ(c.phase, PhaseTimer::NotRunning);
    EXPECT_EQ(c.split_index, -1);
    EXPECT_FALSE(c.final || c.game_offset || c.frozen_game || c.is_loading);
    EXPECT_EQ(c.total_splits, 2);
    EXPECT_EQ(temps(c, t0 + 9s).reel, 0.0);

    ChronoSpeedrun sans_fin;  // a total of 0 never ends the run
    basculer_pause(sans_fin, t0);  // starts it
    EXPECT_EQ(sans_fin.phase, PhaseTimer::Running);
    for (int i = 1; i <= 5; ++i) split(sans_fin, t0 + std::chrono::seconds(i));
    EXPECT_EQ(sans_fin.split_index, 5);
    EXPECT_EQ(sans_fin.phase, PhaseTimer::Running);
}

TEST(ChronoEvenements, JsonDeChaqueVariante) {
    const auto json = [](EvenementSpeedrun e) { return contrat::json_de(charge_evenement(e)).dump(); };
    EXPECT_EQ(json({.type = TypeEvenement::started}), R"({"type":"started"})");
    EXPECT_EQ(json({.type = TypeEvenement::split, .time = "01:02.345", .index = 1}),
              R"({"type":"split","time":"01:02.345","index":1})");
    EXPECT_EQ(json({.type = TypeEvenement::ended, .time = "01:00.000"}), R"({"type":"ended","time":"01:00.000"})");
    EXPECT_EQ(json({.type = TypeEvenement::time, .real_time = "00:01.000"}),
              R"({"type":"time","realTime":"00:01.000","gameTime":null})");
    EXPECT_EQ(json({.type = TypeEvenement::time, .real_time = "00:01.000", .game_time = "00:00.500"}),
              R"({"type":"time","realTime":"00:01.000","gameTime":"00:00.500"})");
    EXPECT_EQ(json({.type = TypeEvenement::connected, .process = "game.exe", .pid = 42}),
              R"({"type":"connected","process":"game.exe","pid":42})");
    EXPECT_EQ(json({.type = TypeEvenement::splitSkipped, .index = 2}), R"({"type":"splitSkipped","index":2})");
    EXPECT_EQ(json({.type = TypeEvenement::splitUndone, .index = 0}), R"({"type":"splitUndone","index":0})");
    EXPECT_EQ(json({.type = TypeEvenement::error, .message = "x"}), R"({"type":"error","message":"x"})");
    EXPECT_EQ(json({.type = TypeEvenement::gameTime, .time = "00:01.000"}), R"({"type":"gameTime","time":"00:01.000"})");
    EXPECT_EQ(json({.type = TypeEvenement::settings_list, .settings = {{"start", "Start the timer", true, std::nullopt}}}),
              R"({"type":"settings-list","settings":[{"id":"start","label":"Start the timer","value":true,"parent":null}]})");
    for (const auto& [type, nom] : {std::pair{TypeEvenement::reset, "reset"}, {TypeEvenement::disconnected, "disconnected"},
                                    {TypeEvenement::stopped, "stopped"}, {TypeEvenement::loaded, "loaded"},
                                    {TypeEvenement::paused, "paused"}, {TypeEvenement::resumed, "resumed"}}) {
        EXPECT_EQ(json({.type = type}), fmt::format(R"({{"type":"{}"}})", nom));
    }
}

TEST(ChronoEvenements, TexteDuTimerPourLesScripts) {
    const Instant t0{};
    ChronoSpeedrun c;
    c.total_splits = 3;
    EXPECT_EQ(texte_timer(c, t0), R"({"currentPhase":"NotRunning","currentSplitIndex":-1,"currentTime":"00:00.000",)"
                                  R"("gameTime":null,"realTime":0,"totalSplits":3})");
    lancer(c, t0);
    fixer_temps_jeu(c, 0.25, t0 + std::chrono::milliseconds(1500));
    const auto texte = texte_timer(c, t0 + std::chrono::milliseconds(2500));
    EXPECT_EQ(texte, R"({"currentPhase":"Running","currentSplitIndex":0,"currentTime":"00:01.250",)"
                     R"("gameTime":1.25,"realTime":2.5,"totalSplits":3})");
    // The same text as the JSON writer gives for these keys, in ascending order.
    const auto lu = nlohmann::json::parse(texte);
    EXPECT_EQ(lu.dump(), texte);
}
