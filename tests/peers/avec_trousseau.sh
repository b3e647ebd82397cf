#!/bin/sh
# Runs a command with a real Secret Service: an unlocked gnome-keyring on the current session bus.
#   dbus-run-session -- sh tests/peers/avec_trousseau.sh <command> [arguments…]
#   sh tests/peers/avec_trousseau.sh --session <command> [arguments…]   (starts its own session bus)
# The keyring files go under XDG_DATA_HOME (point it, or HOME, at a temporary folder). Exits with the
# command's status once the keyring daemon is stopped.
set -u
if [ "${1:-}" = "--session" ]; then
  shift
  exec dbus-run-session -- sh "$0" "$@"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"
printf %s "qiv-test" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
TROUSSEAU=$!
i=0
while [ "$i" -lt 200 ]; do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    break
  fi
  sleep 0.05
  i=$((i + 1))
done
"$@"
STATUT=$?
kill "$TROUSSEAU" 2>/dev/null
wait "$TROUSSEAU" 2>/dev/null
exit "$STATUT"
