# Shared by the entry scripts: installs what is missing and builds. Sourced, not run.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Root runs package installs directly; anyone else goes through sudo.
en_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

PAQUETS=(
  build-essential clang-19 libclang-rt-19-dev lld-19 llvm-19 cmake ninja-build ccache pkg-config
  libwebkit2gtk-4.1-dev webkit2gtk-driver libjavascriptcoregtk-4.1-dev libgtk-3-dev
  libboost1.81-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libspdlog-dev libsodium-dev
  libbrotli-dev libidn2-dev libsecret-1-dev libatspi2.0-dev at-spi2-core gnome-keyring dbus dbus-x11 libsdl2-dev libx11-dev libxtst-dev libxi-dev x11-xkb-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick librsvg2-bin libgl1-mesa-dri fonts-noto-color-emoji
  obs-studio obs-plugins ffmpeg yt-dlp chromium openbox
  gstreamer1.0-libav gstreamer1.0-plugins-good pulseaudio pulseaudio-utils libpulse-dev
  iproute2 util-linux procps curl locales
)

installer_paquets() {
  local manquants=()
  for p in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
  done
  if ! command -v node >/dev/null 2>&1; then manquants+=(nodejs npm); fi
  if [ "${#manquants[@]}" -gt 0 ]; then
    echo "Installation des paquets manquants : ${manquants[*]}"
    en_root apt-get update -q
    en_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}"
  fi
  local version
  version="$(node -p 'process.versions.node.split(".")[0]')"
  if [ "$version" -lt 20 ]; then
    echo "Node.js $version trouvé : la page demande Node.js 20 ou plus." >&2
    exit 1
  fi
}

# installer_locale fr_FR.UTF-8: generates a locale of the system when it is missing (the tests run the C++
# suites under a French locale as well, where a decimal comma breaks the C library's number conversions).
installer_locale() {
  local locale="$1" nom
  nom="$(printf %s "$locale" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')"
  locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$nom" && return 0
  echo "Génération de la locale $locale"
  en_root sed -i "s/^# *\($locale .*\)/\1/" /etc/locale.gen
  grep -q "^$locale " /etc/locale.gen || echo "$locale ${locale#*.}" | en_root tee -a /etc/locale.gen >/dev/null
  en_root locale-gen >/dev/null
}

installer_page() {
  local dossier="$RACINE/interface"
  # npm ci only when the lock file changed since the last install.
  if [ ! -f "$dossier/node_modules/.package-lock.json" ] ||
     ! cmp -s <(sha256sum < "$dossier/package-lock.json") "$dossier/node_modules/.empreinte-verrou" 2>/dev/null; then
    (cd "$dossier" && npm ci --no-audit --no-fund)
    sha256sum < "$dossier/package-lock.json" > "$dossier/node_modules/.empreinte-verrou"
  fi
}

# construire <build folder> <build type> [cmake options…] [-- ninja targets…]
construire() {
  local dossier="$1" type="$2" options=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  cmake -S "$RACINE" -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
  ninja -C "$dossier" "$@"
}

# Wall time of a script's phases: `phase NAME` ends the phase running (printing its time) and begins NAME;
# `bilan_phases` ends the last one and prints them all, one line each, with their sum.
PHASES=()
PHASE_NOM=""
PHASE_DEBUT=""
duree_lisible() {
  local s=$1
  if [ "$s" -ge 60 ]; then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}
phase() {
  local maintenant=${EPOCHREALTIME%.*}
  if [ -n "$PHASE_NOM" ]; then
    local duree=$((maintenant - PHASE_DEBUT))
    PHASES+=("$PHASE_NOM"$'\t'"$duree")
    echo "== $PHASE_NOM : $(duree_lisible "$duree")"
  fi
  PHASE_NOM="$*"
  PHASE_DEBUT=$maintenant
  [ -z "$PHASE_NOM" ] || echo "== $PHASE_NOM"
}
bilan_phases() {
  phase ""
  local total=0 ligne nom duree
  echo "Durée de chaque phase :"
  for ligne in "${PHASES[@]}"; do
    nom=${ligne%%$'\t'*}
    duree=${ligne#*$'\t'}
    total=$((total + duree))
    printf '  %-44s %s\n' "$nom" "$(duree_lisible "$duree")"
  done
  printf '  %-44s %s\n' "total" "$(duree_lisible "$total")"
}
