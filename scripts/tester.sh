#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every suite
# (C++ tests through CTest inside a session bus and a virtual display, the page's Vitest tests and
# svelte-check) and ends with one line: "N passed, N failed".
source "$(dirname "${BASH_SOURCE[0]}")/commun.sh"

installer_paquets
installer_page
BUILD="$RACINE/build-tests"
construire "$BUILD" Debug -DQIV_SANITISEURS=ON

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

set +e
(cd "$BUILD" && dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --timeout 600 -j "$(nproc)" --output-junit "$RAPPORTS/ctest.xml")
# No colours from the page's tools: their last escape codes would otherwise stick to the closing line.
(cd "$RACINE/interface" && NO_COLOR=1 FORCE_COLOR=0 npx vitest run --reporter=default --reporter=json --outputFile="$RAPPORTS/vitest.json")
(cd "$RACINE/interface" && NO_COLOR=1 FORCE_COLOR=0 npm run --silent check -- --no-color)
CHECK=$?
set -e

read -r PASSES ECHECS < <(python3 - "$RAPPORTS" "$CHECK" <<'PY'
import json, sys, xml.etree.ElementTree as ET
dossier, check = sys.argv[1], int(sys.argv[2])
passes = echecs = 0
try:
    racine = ET.parse(f"{dossier}/ctest.xml").getroot()
    for cas in racine.iter("testcase"):
        if cas.get("status") == "run" and cas.find("failure") is None:
            passes += 1
        elif cas.get("status") != "notrun" or cas.find("skipped") is None:
            echecs += 1
except (OSError, ET.ParseError):
    echecs += 1
try:
    vitest = json.load(open(f"{dossier}/vitest.json"))
    passes += vitest.get("numPassedTests", 0)
    echecs += vitest.get("numFailedTests", 0) + (0 if vitest.get("success", False) or vitest.get("numFailedTests", 0) else 1)
except (OSError, ValueError):
    echecs += 1
if check == 0:
    passes += 1
else:
    echecs += 1
print(passes, echecs)
PY
)
printf '\n%s passed, %s failed\n' "$PASSES" "$ECHECS"
[ "$ECHECS" -eq 0 ]
