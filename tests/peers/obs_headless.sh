#!/bin/bash
# Runs the real OBS Studio (Debian's OBS 29 with obs-websocket 5.1) headless for tests.
#
#   obs_headless.sh demarrer DOSSIER [--port N] [--mot-de-passe P] [--affichage :N]
#   obs_headless.sh arreter  DOSSIER   # SIGINT to OBS (its clean shutdown), waits for its end
#   obs_headless.sh detruire DOSSIER   # arreter, then ends the network namespace
#
# demarrer prepares a configuration under DOSSIER (once: a later demarrer reuses it, so OBS comes back
# with the same port and password), starts OBS under xvfb-run and dbus-run-session, and waits until its
# WebSocket server listens. Without --mot-de-passe, OBS generates the password itself on its first load
# and writes it to its global.ini. Then DOSSIER/infos holds, and standard output shows:
#   PORT=4455  MOT_DE_PASSE=…  ESPACE=/proc/PID/ns/net (or "aucun")  XDG_CONFIG_HOME=…  LOG=…
#   ENREGISTREMENTS=… (the profile's recording folder)
# With --affichage, OBS shows on that X display (the caller's) instead of an Xvfb of its own, with openbox
# started there first: OBS offers window captures (xcomposite_input) only when a window manager runs.
# OBS runs in a loopback-only network namespace (it fetches from the internet at start and its server
# listens on every interface); a client joins it with setns(2) on ESPACE. When unshare is refused, OBS
# runs without it, ESPACE=aucun, and a warning says so.
# QIV_OBS names the OBS executable (default: obs on the PATH); pointing it at a program that cannot start
# OBS (QIV_OBS=/bin/false) shows how a run reports an OBS that does not start.
set -u

action=${1:-}
dossier=${2:-}
if [ -z "$action" ] || [ -z "$dossier" ]; then
    echo "usage: $0 demarrer|arreter|detruire DOSSIER [--port N] [--mot-de-passe P]" >&2
    exit 2
fi
shift 2
port=4455
mot_de_passe=""
affichage=""
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port=$2; shift 2 ;;
        --mot-de-passe) mot_de_passe=$2; shift 2 ;;
        --affichage) affichage=$2; shift 2 ;;
        *) echo "option inconnue : $1" >&2; exit 2 ;;
    esac
done
mkdir -p "$dossier"
dossier=$(cd "$dossier" && pwd)
config="$dossier/config"
obs_dir="$config/obs-studio"

vivant() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }
obs_executable=${QIV_OBS:-obs}

. "$(dirname "${BASH_SOURCE[0]}")/echeance.sh"
lire() { [ -f "$1" ] && cat "$1"; }

# Descendants of a process whose command is "obs".
pid_obs() {
    local racine=$1 file=("$1") p enfant
    while [ ${#file[@]} -gt 0 ]; do
        p=${file[0]}; file=("${file[@]:1}")
        for enfant in $(ps -o pid= --ppid "$p" 2>/dev/null); do
            if [ "$(ps -o comm= -p "$enfant" 2>/dev/null)" = "obs" ]; then echo "$enfant"; return 0; fi
            file+=("$enfant")
        done
    done
    return 1
}

dans_espace() {
    local espace_pid
    espace_pid=$(lire "$dossier/espace_pid")
    if vivant "$espace_pid"; then nsenter --net="/proc/$espace_pid/ns/net" -- "$@"; else "$@"; fi
}

preparer_config() {
    [ -f "$obs_dir/global.ini" ] && return 0
    mkdir -p "$obs_dir/basic/profiles/P" "$obs_dir/basic/scenes" "$dossier/home" "$dossier/enregistrements"
    {
        printf '[General]\nFirstRun=true\nPre19Defaults=false\nPre21Defaults=false\nPre23Defaults=false\n'
        printf 'Pre24.1Defaults=false\nLastVersion=486539266\n\n'
        printf '[Basic]\nProfile=P\nProfileDir=P\nSceneCollection=P\nSceneCollectionFile=P\n\n'
        printf '[BasicWindow]\nPreviewEnabled=false\nSysTrayEnabled=false\n\n'
        printf '[OBSWebSocket]\nServerEnabled=true\nServerPort=%s\nAlertsEnabled=false\nAuthRequired=true\n' "$port"
        if [ -n "$mot_de_passe" ]; then
            printf 'FirstLoad=false\nServerPassword=%s\n' "$mot_de_passe"
        else
            printf 'FirstLoad=true\n'  # OBS generates the password and saves it
        fi
    } > "$obs_dir/global.ini"
    # RecQuality=Small: the recording has its own encoder, so it can be paused (with "Stream" it shares the
    # stream's encoder and OBS ignores a pause).
    printf '[General]\nName=P\n\n[Video]\nBaseCX=640\nBaseCY=360\nOutputCX=640\nOutputCY=360\nFPSType=0\nFPSCommon=30\n\n[Output]\nMode=Simple\n\n[SimpleOutput]\nFilePath=%s\nRecFormat=mkv\nRecQuality=Small\nRecEncoder=x264\nVBitrate=1000\nABitrate=128\nStreamEncoder=x264\nPreset=veryfast\n\n[Audio]\nSampleRate=48000\nChannelSetup=Stereo\n' \
        "$dossier/enregistrements" > "$obs_dir/basic/profiles/P/basic.ini"
    printf '{"type":"rtmp_custom","settings":{"server":"rtmp://127.0.0.1:1935/live","key":"k","use_auth":false}}' \
        > "$obs_dir/basic/profiles/P/service.json"
    printf '{"name":"P","current_scene":"Scene","current_program_scene":"Scene","current_transition":"Fade","transition_duration":300,"transitions":[],"groups":[],"scene_order":[{"name":"Scene"}],"sources":[{"id":"scene","versioned_id":"scene","name":"Scene","flags":0,"enabled":true,"settings":{"custom_size":false,"id_counter":0,"items":[]}}]}' \
        > "$obs_dir/basic/scenes/P.json"
}

creer_espace() {
    local espace_pid
    espace_pid=$(lire "$dossier/espace_pid")
    vivant "$espace_pid" && return 0
    rm -f "$dossier/espace_pid" "$dossier/espace_pid.tmp"
    if command -v unshare >/dev/null && command -v ip >/dev/null; then
        setsid unshare --net sh -c "ip link set lo up && echo \$\$ > '$dossier/espace_pid.tmp' && exec sleep 86400" \
            </dev/null >/dev/null 2>&1 &
        for _ in $(seq 100); do
            [ -s "$dossier/espace_pid.tmp" ] && break
            vivant $! || break
            sleep 0.05
        done
        if [ -s "$dossier/espace_pid.tmp" ]; then
            mv "$dossier/espace_pid.tmp" "$dossier/espace_pid"
            return 0
        fi
    fi
    echo "attention : unshare --net refusé ; OBS tourne sans espace réseau isolé (son serveur écoute sur toutes les interfaces)" >&2
    echo aucun > "$dossier/espace_pid"
}

valeur_ini() {  # section key
    awk -v s="[$1]" -v k="$2" '$0==s{d=1;next} /^\[/{d=0} d && index($0,k"=")==1{print substr($0,length(k)+2); exit}' \
        "$obs_dir/global.ini" 2>/dev/null | tr -d '\r'
}

demarrer() {
    if ! command -v "$obs_executable" >/dev/null; then echo "OBS introuvable : $obs_executable" >&2; exit 3; fi
    preparer_config
    creer_espace
    local lanceur
    lanceur=$(lire "$dossier/lanceur_pid")
    if vivant "$lanceur"; then echo "OBS tourne déjà (PID $lanceur)" >&2; exit 4; fi
    port=$(valeur_ini OBSWebSocket ServerPort)
    local espace_pid
    espace_pid=$(lire "$dossier/espace_pid")
    local commande=(env -i PATH=/usr/bin:/bin HOME="$dossier/home" XDG_CONFIG_HOME="$config" LIBGL_ALWAYS_SOFTWARE=1
        LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" dbus-run-session --
        "$obs_executable" --multi --disable-updater --minimize-to-tray --profile P --collection P --scene Scene)
    if [ -n "$affichage" ]; then
        if ! command -v openbox >/dev/null; then echo "openbox introuvable" >&2; exit 3; fi
        env -i PATH=/usr/bin:/bin HOME="$dossier/home" DISPLAY="$affichage" setsid openbox --sm-disable \
            </dev/null >>"$dossier/openbox.log" 2>&1 &
        echo $! > "$dossier/openbox_pid"
        # openbox manages the screen once it names itself on the root window (xprop: x11-utils)
        if command -v xprop >/dev/null; then
            for _ in $(seq 100); do
                DISPLAY="$affichage" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
                sleep 0.05
            done
        fi
        commande=(env -i PATH=/usr/bin:/bin HOME="$dossier/home" XDG_CONFIG_HOME="$config" LIBGL_ALWAYS_SOFTWARE=1
            LANG=C.UTF-8 DISPLAY="$affichage" dbus-run-session --
            "$obs_executable" --multi --disable-updater --minimize-to-tray --profile P --collection P --scene Scene)
    fi
    if vivant "$espace_pid"; then
        setsid nsenter --net="/proc/$espace_pid/ns/net" -- "${commande[@]}" </dev/null >>"$dossier/obs.log" 2>&1 &
    else
        setsid "${commande[@]}" </dev/null >>"$dossier/obs.log" 2>&1 &
    fi
    echo $! > "$dossier/lanceur_pid"
    local pret=0
    echeance_debut
    until echeance_depassee 60; do  # ready in 1–2 s on a quiet machine
        if ! vivant "$(lire "$dossier/lanceur_pid")"; then break; fi
        if dans_espace bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null; then pret=1; break; fi
        sleep 0.1
        echeance_ajouter 0.1
    done
    if [ $pret -ne 1 ]; then
        echo "OBS ($obs_executable) n'écoute pas sur le port $port ; fin de $dossier/obs.log :" >&2
        tail -n 30 "$dossier/obs.log" >&2
        arreter
        exit 5
    fi
    local espace=aucun
    vivant "$espace_pid" && espace="/proc/$espace_pid/ns/net"
    {
        echo "PORT=$port"
        echo "MOT_DE_PASSE=$(valeur_ini OBSWebSocket ServerPassword)"
        echo "ESPACE=$espace"
        echo "XDG_CONFIG_HOME=$config"
        echo "LOG=$dossier/obs.log"
        echo "ENREGISTREMENTS=$dossier/enregistrements"
    } > "$dossier/infos"
    cat "$dossier/infos"
}

arreter() {
    local lanceur obs_pid
    lanceur=$(lire "$dossier/lanceur_pid")
    vivant "$lanceur" || { rm -f "$dossier/lanceur_pid"; return 0; }
    obs_pid=$(pid_obs "$lanceur")
    if [ -n "$obs_pid" ]; then
        kill -INT "$obs_pid" 2>/dev/null
        for _ in $(seq 150); do vivant "$obs_pid" || break; sleep 0.1; done
        vivant "$obs_pid" && kill -KILL "$obs_pid" 2>/dev/null
    fi
    for _ in $(seq 100); do vivant "$lanceur" || break; sleep 0.1; done
    # xvfb-run and dbus-run-session end with OBS; if not, their session (started by us with setsid) goes.
    vivant "$lanceur" && kill -TERM -- "-$lanceur" 2>/dev/null
    rm -f "$dossier/lanceur_pid"
    local openbox_pid
    openbox_pid=$(lire "$dossier/openbox_pid")
    if vivant "$openbox_pid"; then
        kill -TERM "$openbox_pid" 2>/dev/null
        for _ in $(seq 50); do vivant "$openbox_pid" || break; sleep 0.1; done
    fi
    rm -f "$dossier/openbox_pid"
}

detruire() {
    arreter
    local espace_pid
    espace_pid=$(lire "$dossier/espace_pid")
    vivant "$espace_pid" && kill -TERM "$espace_pid" 2>/dev/null
    rm -f "$dossier/espace_pid"
}

case "$action" in
    demarrer) demarrer ;;
    arreter) arreter ;;
    detruire) detruire ;;
    *) echo "action inconnue : $action" >&2; exit 2 ;;
esac
