#!/bin/sh
# Runs a command with a real Secret Service: an unlocked gnome-keyring on the current session bus.
#   dbus-run-session -- sh tests/peers/avec_trousseau.sh <command> [arguments…]
#   sh tests/peers/avec_trousseau.sh --session <command> [arguments…]   (starts its own session bus)
#   … avec_trousseau.sh [--session] --mot-de-passe-stdin <command> …   (the keyring's password is the
#     first line of standard input, and the command gets no standard input)
# Without --mot-de-passe-stdin the keyring is a test keyring with a fixed password: point XDG_DATA_HOME
# (or HOME), where its files go, at a temporary folder. Exits with the command's status once the keyring
# daemon is stopped.
set -u
if [ "${1:-}" = "--session" ]; then
  shift
  exec dbus-run-session -- sh "$0" "$@"
fi
MOT_DE_PASSE="qiv-test"
ENTREE=""
if [ "${1:-}" = "--mot-de-passe-stdin" ]; then
  shift
  IFS= read -r MOT_DE_PASSE || true
  ENTREE="/dev/null"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"
JOURNAL_TROUSSEAU="$XDG_RUNTIME_DIR/gnome-keyring.log"
printf %s "$MOT_DE_PASSE" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>"$JOURNAL_TROUSSEAU" &
TROUSSEAU=$!
MOT_DE_PASSE=""
. "$(dirname "$0")/echeance.sh"
present() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
}
echeance_debut
until present; do
  if echeance_depassee 20 || ! kill -0 "$TROUSSEAU" 2>/dev/null; then
    # Without it every secret would fail later, far from the cause: stop here and say why.
    echo "gnome-keyring ne démarre pas (pas de Secret Service sur le bus de session) : $(tail -n 5 "$JOURNAL_TROUSSEAU" 2>/dev/null)" >&2
    kill "$TROUSSEAU" 2>/dev/null
    wait "$TROUSSEAU" 2>/dev/null
    exit 1
  fi
  sleep 0.05
  echeance_ajouter 0.05
done
if [ -n "$ENTREE" ] && ! dbus-send --session --print-reply --dest=org.freedesktop.secrets \
     /org/freedesktop/secrets/collection/login org.freedesktop.DBus.Properties.Get \
     string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null | grep -q "boolean false"; then
  # A locked keyring would ask its password again on a display nobody sees: stop here instead.
  echo "Trousseau verrouillé : mot de passe incorrect." >&2
  kill "$TROUSSEAU" 2>/dev/null
  wait "$TROUSSEAU" 2>/dev/null
  exit 1
fi
if [ -n "$ENTREE" ]; then "$@" <"$ENTREE"; else "$@"; fi
STATUT=$?
kill "$TROUSSEAU" 2>/dev/null
wait "$TROUSSEAU" 2>/dev/null
exit "$STATUT"
