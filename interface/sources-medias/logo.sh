#!/bin/sh
# Renders the program's logo from its drawing, at 256 px so it stays sharp where the page shows it
# 224 px high.
set -eu
ici=$(cd "$(dirname "$0")" && pwd)
rsvg-convert -w 256 -h 256 "$ici/logo/logo-qiv.svg" -o "$ici/../public/logo/LogoQIVDashboardSmallSize.png"
