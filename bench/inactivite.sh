#!/bin/sh
# Cost of an idle dashboard, by hand (not run by CI):
#   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" sh bench/inactivite.sh <qiv-deck-2026> [seconds]
# A fresh HOME whose settings say the welcome modal was seen, nothing connected; once the dashboard has
# settled (10 s), the CPU each process of the program (program, web process, network process) uses over
# the measured period, in percent of one core, and its resident memory at the end.
set -u
PROGRAMME="$1"
DUREE="${2:-60}"
H="$(mktemp -d)"
mkdir -p "$H/data/com.kestrune.qiv.dashboard"
printf '%s' '{"schemaVersion":1,"bienvenue-version":2,"onboarding-vu":true}' > "$H/data/com.kestrune.qiv.dashboard/qiv-config.dat"
HOME="$H" XDG_DATA_HOME="$H/data" XDG_STATE_HOME="$H/state" XDG_CACHE_HOME="$H/cache" XDG_CONFIG_HOME="$H/config" \
  "$PROGRAMME" >/dev/null 2>&1 &
PID=$!
sleep 10

processus() {
  for p in $(pgrep -f "qiv-deck-2026|WebKitWebProcess|WebKitNetworkProcess"); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$H" && echo "$p"
  done
}
# utime + stime of a process and all its threads, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

PIDS=$(processus)
for p in $PIDS; do eval "avant_$p=$(ticks "$p")"; done
sleep "$DUREE"
HZ=$(getconf CLK_TCK)
total=0
rss_total=0
for p in $PIDS; do
  eval "a=\$avant_$p"
  t=$(ticks "$p")
  pourcent=$(awk -v d="$((t - a))" -v hz="$HZ" -v s="$DUREE" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$p/status")
  printf '  %-22s %6s %% CPU, RSS %s kB\n' "$(cat "/proc/$p/comm")" "$pourcent" "$rss"
  total=$((total + t - a))
  rss_total=$((rss_total + rss))
done
awk -v d="$total" -v hz="$HZ" -v s="$DUREE" -v r="$rss_total" \
  'BEGIN { printf "total : %.2f %% CPU sur %d s, RSS %d kB\n", 100 * d / hz / s, s, r }'
kill -TERM "$PID"
wait "$PID"
rm -rf "$H"
