#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every suite
# (C++ tests through CTest inside a session bus and a virtual display, the unit and loopback suites again
# under a French locale, the page's Vitest tests, the checker of its layers and svelte-check), then builds
# the concurrency-heavy loopback suites and the input capture with ThreadSanitizer and runs them, and ends
# with one line:
# "N passed, N failed, N skipped". Under CI (CI=true) a skipped test counts as failed unless its reason is
# a limit of the machine (outils/compter_resultats.py).
source "$(dirname "${BASH_SOURCE[0]}")/commun.sh"

phase "Installation"
installer_paquets
installer_locale fr_FR.UTF-8
installer_page
# A cold build is what CI runs: precompiled headers, and line tables only for debug information (what the
# sanitizers' stacks need: file, line and inlined frames; full debug information made the units slower to
# compile and the test binaries slower to link). The benchmarks are built with the tests, never run here,
# so that a change that breaks them fails this run.
OPTIONS_CONSTRUCTION=(-DQIV_BENCH=OFF -DQIV_PCH=ON -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only)
BUILD="$RACINE/build-tests"
phase "Construction (AddressSanitizer, tests et bancs)"
construire "$BUILD" Debug -DQIV_SANITISEURS=ON "${OPTIONS_CONSTRUCTION[@]}" -DQIV_BENCH=ON

RAPPORTS="$BUILD/rapports"
rm -rf "$RAPPORTS"
mkdir -p "$RAPPORTS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$RACINE/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Readable stacks in sanitizer reports.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
export QIV_ARTEFACTS="$RACINE/test-artefacts"
mkdir -p "$QIV_ARTEFACTS"

# Window tests (the program, its WebKit processes, often Chromium or OBS beside them) take one slot of
# "fenetres" each: one per two cores run at once (a journey keeps about that busy), whatever -j lets the
# lighter tests do meanwhile.
FENETRES=$(( $(nproc) / 2 ))
[ "$FENETRES" -ge 1 ] || FENETRES=1
printf '{"version":{"major":1,"minor":0},"local":[{"fenetres":[{"id":"0","slots":%d}]}]}\n' "$FENETRES" \
  > "$RAPPORTS/ressources.json"

# ctest_sous_affichage <build folder> <report> [ctest options…]
ctest_sous_affichage() {
  local dossier="$1" rapport="$2"
  shift 2
  (cd "$dossier" && dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --output-on-failure --timeout 600 -j "$(nproc)" --resource-spec-file "$RAPPORTS/ressources.json" \
      --output-junit "$rapport" "$@")
}

set +e
phase "CTest"
ctest_sous_affichage "$BUILD" "$RAPPORTS/ctest.xml"
# The program adopts the user's locale (GTK does at start, and so do the test binaries): under a French one
# a decimal comma is what the C library's conversions read and write.
phase "CTest sous fr_FR.UTF-8 (unit, net)"
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 ctest_sous_affichage "$BUILD" "$RAPPORTS/ctest-fr.xml" -L '^(unit|net)$'
# No colours from the page's tools: their last escape codes would otherwise stick to the closing line.
phase "Vitest"
(cd "$RACINE/interface" && NO_COLOR=1 FORCE_COLOR=0 npx vitest run --reporter=default --reporter=json --outputFile="$RAPPORTS/vitest.json")
phase "svelte-check"
(cd "$RACINE/interface" && NO_COLOR=1 FORCE_COLOR=0 npm run --silent check -- --no-color)
CHECK=$?
set -e

# Data races: the suites where several threads meet (the OBS client, the overlay server and its relay, the
# chat session, the HTTP engine, input capture), built apart with ThreadSanitizer, which no other sanitizer
# goes with.
TSAN="$RACINE/build-tsan"
phase "Construction (ThreadSanitizer)"
construire "$TSAN" Debug -DQIV_TSAN=ON -DQIV_FUZZ=OFF "${OPTIONS_CONSTRUCTION[@]}" -- qiv_tests_net qiv_tests_capture
set +e
phase "CTest (ThreadSanitizer)"
TSAN_OPTIONS="suppressions=$RACINE/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
  ctest_sous_affichage "$TSAN" "$RAPPORTS/ctest-tsan.xml" -L '^(net|capture)$' \
    -R '^(ClientObs|RequetesEnVol|DureeDeVie|ServeurLocal|DemarrageServeur|Protection|LiberationPort|CommandesDiffusion|ChatTwitch|AvatarsChat|ClientHttpLocal|ClientWebSocket|MoteurClavier|InputViewer|Manettes)\.'
set -e

ARGUMENTS=(--ctest "=$RAPPORTS/ctest.xml" --ctest "fr_FR=$RAPPORTS/ctest-fr.xml" --ctest "TSan=$RAPPORTS/ctest-tsan.xml"
  --vitest "$RAPPORTS/vitest.json" --check "$CHECK")
[ "${CI:-}" = "true" ] && ARGUMENTS+=(--ci)
echo
bilan_phases
python3 "$RACINE/outils/compter_resultats.py" "${ARGUMENTS[@]}"
