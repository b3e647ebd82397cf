#!/bin/sh
# Runs QIV Dashboard without a desktop: under a virtual display (Xvfb), with a session bus and a keyring
# (Secret Service) of its own, whose password is the first line of standard input.
#   printf '%s\n' "$MOT_DE_PASSE" | sh scripts/sans_affichage.sh <program> [arguments…]
# The display, the bus and the keyring live as long as the program's process; the in-app restart runs
# the program again in that same process, so it keeps them and reaches the secrets it saved.
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
exec xvfb-run -a -s "-screen 0 1280x800x24" sh "$RACINE/tests/peers/avec_trousseau.sh" --session --mot-de-passe-stdin "$@"
