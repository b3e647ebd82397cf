#!/usr/bin/env bash
# Installs what is missing, builds and starts QIV Dashboard. Without a display, the program runs under a
# virtual one (Xvfb) and the overlay page's address is printed, so its server can be used from a browser.
source "$(dirname "${BASH_SOURCE[0]}")/commun.sh"

installer_paquets
installer_page
construire "$RACINE/build" RelWithDebInfo -DQIV_TESTS=OFF -DQIV_BENCH=OFF -DQIV_FUZZ=OFF

PROGRAMME="$RACINE/build/src/qiv-deck-2026"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROGRAMME" "$@"
fi

echo "Aucun affichage : QIV Dashboard démarre sous un affichage virtuel (Xvfb)."
ETAT="${XDG_STATE_HOME:-$HOME/.local/state}/com.kestrune.qiv.dashboard"
JOURNAL="$ETAT/qiv-dashboard.log"
DEBUT=$(wc -l < "$JOURNAL" 2>/dev/null || echo 0)
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$PROGRAMME" "$@" &
PID=$!
trap 'kill -TERM $PID 2>/dev/null; wait $PID' INT TERM
for _ in $(seq 100); do
  # Until the line is written, grep finds nothing: not a failure of the script.
  ADRESSE=$(tail -n +"$((DEBUT + 1))" "$JOURNAL" 2>/dev/null | grep -o 'Diffusion démarrée sur http://127.0.0.1:[0-9]*' | tail -1 | sed 's/.* sur //' || true)
  [ -n "$ADRESSE" ] && break
  kill -0 $PID 2>/dev/null || break
  sleep 0.1
done
if [ -n "${ADRESSE:-}" ]; then
  echo "Page de diffusion : $ADRESSE/diffusion.html?role=diffusion&wsPort=${ADRESSE##*:}"
else
  echo "Journal : $JOURNAL"
fi
echo "Ctrl+C pour quitter."
wait $PID
