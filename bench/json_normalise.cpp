// The POST "/etat" intake's normalisation (compact text, members sorted by key) of overlay snapshots of
// 2 KB and 50 KB: the one-pass normaliser against parsing into a tree and writing it back.
//
//   build-rel/bench/bench_json_normalise

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "lib/json_normalise.hpp"

namespace {

// A snapshot as the dashboard pushes it: widgets with their members in the page's order.
std::string snapshot(std::size_t taille) {
    std::string texte = R"({"version":12,"fond":{"type":"image","url":"fond.png"},"widgets":[)";
    for (int i = 0; texte.size() < taille - 60; ++i) {
        if (i) texte += ',';
        texte += R"({"id":"w)" + std::to_string(i) + R"(","type":"texte","x":)" + std::to_string(i * 7 % 1920) +
                 R"(,"y":)" + std::to_string(i * 13 % 1080) +
                 R"(,"largeur":320.5,"visible":true,"style":{"couleur":"#ffcc00","police":"Inter"},"texte":"Abonné n°)" +
                 std::to_string(i) + R"("})";
    }
    texte += R"(],"cadreWidget":null})";
    return texte;
}

void BM_NormaliserUnePasse(benchmark::State& etat) {
    const auto texte = snapshot(static_cast<std::size_t>(etat.range(0)));
    for (auto _ : etat) benchmark::DoNotOptimize(normaliser_json(texte));
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}

void BM_ArbrePuisTexte(benchmark::State& etat) {
    const auto texte = snapshot(static_cast<std::size_t>(etat.range(0)));
    for (auto _ : etat) benchmark::DoNotOptimize(nlohmann::json::parse(texte, nullptr, false).dump());
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}

}  // namespace

BENCHMARK(BM_NormaliserUnePasse)->Arg(2'000)->Arg(50'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArbrePuisTexte)->Arg(2'000)->Arg(50'000)->Unit(benchmark::kMicrosecond);
