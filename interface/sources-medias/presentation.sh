#!/bin/sh
# Makes the presentation clip of the welcome modal, interface/public/videos/presentation.mp4, from the
# dashboard's logo: 8 s at 640x360, the logo growing in with a glow, then what the dashboard does, line by
# line. VP9 in MP4: WebKitGTK plays it with GStreamer's good plugins, and Chromium plays it too.
#   sh interface/sources-medias/presentation.sh
set -eu
ici=$(cd "$(dirname "$0")" && pwd)
logo="$ici/../public/logo/LogoQIVDashboardSmallSize.png"
sortie="$ici/../public/videos/presentation.mp4"
police=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
ligne() {  # text, start second, y
  printf "drawtext=fontfile=%s:text='%s':fontsize=22:fontcolor=0xe2e8f0:x=(w-text_w)/2:y=%s:alpha='if(lt(t,%s),0,min(1,(t-%s)*2))'" \
    "$police" "$1" "$3" "$2" "$2"
}
ffmpeg -v error -y \
  -f lavfi -i "color=c=0x12121a:s=640x360:r=25:d=8" \
  -loop 1 -framerate 25 -t 8 -i "$logo" \
  -filter_complex "\
[1:v]format=rgba,split[l1][l2];\
[l2]gblur=sigma=12,colorchannelmixer=rr=0.2:gg=0.85:bb=0.95:aa=0.9[lueur];\
[lueur][l1]overlay=0:0,scale=w='160*min(1,0.4+t*0.6)':h=-1:eval=frame,fade=in:st=0:d=1:alpha=1[logo];\
[0:v][logo]overlay=x=(W-w)/2:y='(H-h)/2-max(0,min(70,(t-1.5)*90))':eval=frame,\
$(ligne 'OBS, scènes et overlays' 2.4 215),\
$(ligne 'Twitch, chat et objectifs' 3.4 250),\
$(ligne 'Speedrun, musique et soundboard' 4.4 285),\
fade=out:st=7.3:d=0.7[v]" \
  -map "[v]" -c:v libvpx-vp9 -b:v 0 -crf 36 -row-mt 1 -pix_fmt yuv420p -an -movflags +faststart "$sortie"
