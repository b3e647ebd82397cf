#!/bin/sh
# Renders the mascot's eight pictures, one per state, from the hand-drawn SVG beside this script to
# interface/public/vellimo/vellimo-<state>.png (256x256, transparent), with rsvg-convert (librsvg2-bin).
#   sh interface/sources-medias/vellimo.sh
set -eu
ici=$(cd "$(dirname "$0")" && pwd)
sortie="$ici/../public/vellimo"
mkdir -p "$sortie"
for etat in welcome clip live follow raid loading offline error; do
  rsvg-convert --width 256 --height 256 --format png --output "$sortie/vellimo-$etat.png" "$ici/vellimo/vellimo-$etat.svg"
done
