// Parsing and translating auto-splitter scripts: every real script, the largest ones alone, a large
// synthetic block and a hostile one that the work budget stops.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spdlog/sinks/null_sink.h>

#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "lib/journal_sortie.hpp"

namespace {

// The large and hostile blocks log their warnings on every run: the measure is of the translation alone.
const bool journal_muet = [] {
    journal::installer(std::make_shared<spdlog::sinks::null_sink_mt>(), journal::Filtre::depuis_texte("off"), false);
    return true;
}();

// The fixtures folder beside the checkout.
std::filesystem::path dossier_scripts() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "shared/fixtures/asl";
}

struct Script {
    std::string nom, texte;
};

const std::vector<Script>& scripts() {
    static const std::vector<Script> tous = [] {
        std::vector<Script> v;
        for (const auto& e : std::filesystem::directory_iterator(dossier_scripts())) {
            std::ifstream f(e.path(), std::ios::binary);
            std::ostringstream contenu;
            contenu << f.rdbuf();
            v.push_back({e.path().filename().string(), contenu.str()});
        }
        std::ranges::sort(v, [](const Script& a, const Script& b) { return a.texte.size() > b.texte.size(); });
        return v;
    }();
    return tous;
}

std::size_t traduire_script(const std::string& texte) {
    std::size_t octets = 0;
    const auto script = speedrun::parser_asl(texte);
    if (!script) return 0;
    for (const auto nom : speedrun::noms_blocs_asl) {
        if (const auto corps = script->bloc(nom)) octets += speedrun::transpiler_asl(*corps).size();
    }
    return octets;
}

// Every real script, parsed and all its blocks translated: items per second are scripts per second.
void BM_TousLesScripts(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& s : scripts()) benchmark::DoNotOptimize(traduire_script(s.texte));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * scripts().size()));
}
BENCHMARK(BM_TousLesScripts)->Unit(benchmark::kMillisecond);

// One script at a time, largest first: the slowest real script shows here.
void BM_Script(benchmark::State& state) {
    const auto& s = scripts().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(s.nom);
    for (auto _ : state) benchmark::DoNotOptimize(traduire_script(s.texte));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.texte.size()));
}
BENCHMARK(BM_Script)->DenseRange(0, 39)->Unit(benchmark::kMicrosecond);

// The bodies of all real scripts joined into one block of a few hundred kilobytes.
void BM_BlocSynthetique(benchmark::State& state) {
    std::string bloc;
    while (bloc.size() < static_cast<std::size_t>(state.range(0))) {
        for (const auto& s : scripts()) {
            const auto script = speedrun::parser_asl(s.texte);
            for (const auto nom : speedrun::noms_blocs_asl) {
                if (const auto corps = script ? script->bloc(nom) : std::nullopt) bloc.append(*corps).append("\n");
            }
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(speedrun::transpiler_asl(bloc));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bloc.size()));
}
BENCHMARK(BM_BlocSynthetique)->Arg(300 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// A block built to make the rescanning loops quadratic: the budget ends it.
void BM_BlocHostile(benchmark::State& state) {
    std::string bloc;
    while (bloc.size() < static_cast<std::size_t>(state.range(0))) bloc += "new List<(foreach(new Dictionary<";
    for (auto _ : state) benchmark::DoNotOptimize(speedrun::transpiler_asl(bloc));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bloc.size()));
}
BENCHMARK(BM_BlocHostile)->Arg(300 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
