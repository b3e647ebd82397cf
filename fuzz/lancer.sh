#!/bin/sh
# Runs each libFuzzer target of a build for a bounded time, seeded with the real scripts and split files.
#   fuzz/lancer.sh [seconds per target, default 60] [build folder, default build-tests]
# The targets are built with the project; CTest alone runs them for 10 s each.
set -eu
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=${1:-60}
build=${2:-$racine/build-tests}
ninja -C "$build"
cd "$build"
# Every input must finish within 10 s and 2 GB; any crash, leak or sanitizer report fails the run.
QIV_FUZZ_DUREE="$duree" ctest -L fuzz --output-on-failure --timeout "$((duree + 120))"
