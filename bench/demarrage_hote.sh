#!/bin/sh
# Start-up figures of the windowed program, by hand (not run by CI):
#   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" sh bench/demarrage_hote.sh <qiv-deck-2026> [runs]
# For each run, with a fresh HOME: the time from the process start to the first frame of the dashboard
# on the display (a pixel of the page's background colour #12121A), then the resident and proportional memory of the three processes (program, web
# process, network process) once the empty dashboard shows.
set -u
PROGRAMME="$1"
TOURS="${2:-5}"
# A tiny X client polls one pixel every 2 ms (ImageMagick takes hundreds of milliseconds per look).
OUTIL="$(mktemp -d)"
cat > "$OUTIL/pixel.c" <<'C'
/* Waits until the pixel (x, y) of the root window has the colour rrggbb; prints the elapsed ms. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    int x = atoi(argv[1]), y = atoi(argv[2]);
    unsigned long attendu = strtoul(argv[3], NULL, 16);
    struct timespec debut, t;
    clock_gettime(CLOCK_MONOTONIC, &debut);
    for (;;) {
        XImage* i = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long p = i ? (XGetPixel(i, 0, 0) & 0xffffff) : 0;
        if (i) XDestroyImage(i);
        clock_gettime(CLOCK_MONOTONIC, &t);
        long ms = (t.tv_sec - debut.tv_sec) * 1000 + (t.tv_nsec - debut.tv_nsec) / 1000000;
        if (p == attendu) { printf("%ld\n", ms); return 0; }
        if (ms > 60000) return 1;
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, NULL);
    }
}
C
cc -O2 -o "$OUTIL/pixel" "$OUTIL/pixel.c" -lX11 || exit 1
i=0
while [ "$i" -lt "$TOURS" ]; do
  i=$((i + 1))
  H="$(mktemp -d)"
  HOME="$H" XDG_DATA_HOME="$H/data" XDG_STATE_HOME="$H/state" XDG_CACHE_HOME="$H/cache" XDG_CONFIG_HOME="$H/config" \
    "$PROGRAMME" >/dev/null 2>&1 &
  PID=$!
  ms=$("$OUTIL/pixel" 640 400 12121a)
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
  echo "tour $i : première image après ${ms} ms ; RSS total ${rss} kB ; PSS total ${pss} kB"
  kill -TERM "$PID"
  wait "$PID"
  rm -rf "$H"
done
rm -rf "$OUTIL"
