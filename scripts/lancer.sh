#!/usr/bin/env bash
# Installs what is missing, builds and starts QIV Dashboard. Without a display, the program runs under a
# virtual one (Xvfb) and the overlay page's address is printed, so its server can be used from a browser.
source "$(dirname "${BASH_SOURCE[0]}")/commun.sh"

installer_paquets
installer_page
# Precompiled headers: a first build compiles every unit, and they halve what most units cost.
construire "$RACINE/build" RelWithDebInfo -DQIV_TESTS=OFF -DQIV_BENCH=OFF -DQIV_FUZZ=OFF -DQIV_PCH=ON

PROGRAMME="$RACINE/build/src/qiv-deck-2026"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROGRAMME" "$@"
fi

echo "Aucun affichage : QIV Dashboard démarre sous un affichage virtuel (Xvfb)."
# The secrets the dashboard keeps (OBS's password, the Twitch tokens) live in a vault whose key is held by
# the Secret Service. Without a desktop session nobody could answer the keyring's own question on the
# virtual display, so its password is asked here, the same at every start (the first start sets it).
if [ -t 0 ]; then
  read -rsp "Mot de passe du trousseau (Secret Service) : " TROUSSEAU
  echo
else
  IFS= read -r TROUSSEAU || TROUSSEAU=""
fi
[ -n "$TROUSSEAU" ] || echo "Attention : un trousseau sans mot de passe garde ses secrets en clair sur le disque." >&2
ETAT="${XDG_STATE_HOME:-$HOME/.local/state}/com.kestrune.qiv.dashboard"
JOURNAL="$ETAT/qiv-dashboard.log"
DEBUT=0
[ -f "$JOURNAL" ] && DEBUT=$(wc -l < "$JOURNAL")
# The session bus lives inside the virtual display, so everything it starts shares that display. Its own
# session keeps Ctrl+C away from the display server: the program is asked to quit first and the display
# goes once it has.
printf '%s\n' "$TROUSSEAU" | setsid sh "$RACINE/scripts/sans_affichage.sh" "$PROGRAMME" "$@" &
PID=$!
TROUSSEAU=""
trap 'pkill -TERM -U "$(id -u)" -f "^$PROGRAMME( |\$)"; wait $PID' INT TERM
for _ in $(seq 100); do
  # Until the line is written, grep finds nothing: not a failure of the script.
  ADRESSE=$(tail -n +"$((DEBUT + 1))" "$JOURNAL" 2>/dev/null | grep -o 'Diffusion démarrée sur http://127.0.0.1:[0-9]*' | tail -1 | sed 's/.* sur //' || true)
  [ -n "$ADRESSE" ] && break
  kill -0 $PID 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 $PID 2>/dev/null; then
  wait $PID
  exit $?
fi
if [ -n "${ADRESSE:-}" ]; then
  echo "Page de diffusion : $ADRESSE/diffusion.html?role=diffusion&wsPort=${ADRESSE##*:}"
else
  echo "Journal : $JOURNAL"
fi
echo "Ctrl+C pour quitter."
wait $PID
