#!/bin/sh
# Start-up figures of the windowed program, by hand (not run by CI):
#   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" sh bench/demarrage_hote.sh <qiv-deck-2026> [runs]
# For each run, with a fresh HOME: the time from the process start to the first frame of the dashboard
# on the display (polled with ImageMagick every few milliseconds: a pixel of the page's background
# colour #12121A), then the resident and proportional memory of the three processes (program, web
# process, network process) once the empty dashboard shows.
set -u
PROGRAMME="$1"
TOURS="${2:-5}"
i=0
while [ "$i" -lt "$TOURS" ]; do
  i=$((i + 1))
  H="$(mktemp -d)"
  debut=$(date +%s%N)
  HOME="$H" XDG_DATA_HOME="$H/data" XDG_STATE_HOME="$H/state" XDG_CACHE_HOME="$H/cache" XDG_CONFIG_HOME="$H/config" \
    "$PROGRAMME" >/dev/null 2>&1 &
  PID=$!
  fin=""
  n=0
  while [ "$n" -lt 2000 ]; do
    couleur=$(import -window root -crop 1x1+640+400 -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}')
    if [ "$couleur" = "#12121A" ]; then fin=$(date +%s%N); break; fi
    n=$((n + 1))
  done
  sleep 2
  rss=0
  pss=0
  for p in $(pgrep -f "qiv-deck-2026|WebKitWebProcess|WebKitNetworkProcess"); do
    if tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$H"; then
      r=$(awk '/^VmRSS/ {print $2}' "/proc/$p/status")
      s=$(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup")
      echo "  $(cat /proc/$p/comm) : RSS ${r} kB, PSS ${s} kB"
      rss=$((rss + r))
      pss=$((pss + s))
    fi
  done
  echo "tour $i : première image après $(( (fin - debut) / 1000000 )) ms ; RSS total ${rss} kB ; PSS total ${pss} kB"
  kill -TERM "$PID"
  wait "$PID"
  rm -rf "$H"
done
