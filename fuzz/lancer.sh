#!/bin/sh
# Builds the libFuzzer targets of the auto-splitter readers with clang and runs each for a bounded time,
# seeded with the real scripts and split files.
#   fuzz/lancer.sh [seconds per target, default 60]
# Needs clang-16 and libclang-rt-16-dev (clang 14 cannot compile std::expected of the C++ library).
set -eu
racine=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$(cd "$racine/../shared/fixtures" && pwd)
duree=${1:-60}
sortie=${QIV_FUZZ_DOSSIER:-$racine/build-fuzz}
mkdir -p "$sortie"

# clang 16 implements what libstdc++'s <expected> needs but does not yet announce it.
drapeaux="-std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined
  -I$racine/src $(pkg-config --cflags fmt spdlog)"
sources=$(find "$racine/src/features/speedrun/asl" "$racine/src/features/speedrun/engine/transpiler" -name '*.cpp')
liens="$(pkg-config --libs fmt spdlog) -lpthread"

for cible in asl_parser asl_transpiler lss; do
  # shellcheck disable=SC2086
  clang++-16 $drapeaux "$racine/fuzz/${cible}_fuzz.cpp" $sources "$racine/src/lib/journal.cpp" "$racine/src/lib/utf8.cpp" $liens -o "$sortie/$cible"
done

corpus() { rm -rf "$sortie/corpus_$1"; mkdir -p "$sortie/corpus_$1"; cp "$2"/* "$sortie/corpus_$1/"; }
corpus asl_parser "$fixtures/asl"
corpus asl_transpiler "$fixtures/asl"
corpus lss "$fixtures/lss"

for cible in asl_parser asl_transpiler lss; do
  echo "== $cible ($duree s)"
  # Every input must finish within 10 s and 2 GB; any crash, leak or sanitizer report fails the run.
  "$sortie/$cible" -max_total_time="$duree" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$sortie/corpus_$cible"
done
