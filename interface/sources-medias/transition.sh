#!/bin/sh
# Makes the default scene-transition video, interface/public/transitions/LOGO_QIV_L.mp4, from the
# dashboard's logo: 4.2 s at 1280x720 (the default cut is 4 s, so the video never ends before it), the
# logo growing in over a dark cyan glow that breathes, a light sweeping across it, a fade in and out.
# VP9 in MP4: WebKitGTK plays it with GStreamer's good plugins, and Chromium plays it too.
#   sh interface/sources-medias/transition.sh
set -eu
ici=$(cd "$(dirname "$0")" && pwd)
logo="$ici/../public/logo/LogoQIVDashboardSmallSize.png"
sortie="$ici/../public/transitions/LOGO_QIV_L.mp4"
mkdir -p "$(dirname "$sortie")"
ffmpeg -v error -y \
  -f lavfi -i "color=c=0x0b3b4b:s=1280x720:r=30:d=4.2" \
  -loop 1 -framerate 30 -t 4.2 -i "$logo" \
  -f lavfi -i "color=c=white:s=120x900:r=30:d=4.2" \
  -filter_complex "\
[0:v]format=rgb24,vignette=angle=1.2,format=rgba[fond];\
[1:v]format=rgba,scale=440:440:flags=lanczos,split[l1][l2];\
[l2]gblur=sigma=28,colorchannelmixer=rr=0.25:gg=0.95:bb=1:aa=1.6,\
geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='alpha(X,Y)*(0.55+0.45*sin(2*PI*T/1.4))',\
scale=w='600*(0.8+0.2*min(1,t/1.2))':h=-1:eval=frame[lueur];\
[l1]scale=w='440*(0.72+0.28*(1-pow(1-min(1,t/1.2),3)))':h=-1:eval=frame[logo];\
[2:v]format=rgba,geq=r=255:g=255:b=255:a='70*max(0,1-abs(X-60)/60)',rotate=0.35:c=none:ow=rotw(0.35):oh=roth(0.35)[barre];\
[fond][lueur]overlay=x=(W-w)/2:y=(H-h)/2:eval=frame[a];\
[a][logo]overlay=x=(W-w)/2:y='(H-h)/2-8*sin(2*PI*t/2.1)':eval=frame[b];\
[b][barre]overlay=x='-400+(t-1.3)*1500':y=-120:enable='between(t,1.3,2.6)',\
fade=in:st=0:d=0.4,fade=out:st=3.5:d=0.7,format=yuv420p[v]" \
  -map "[v]" -t 4.2 -c:v libvpx-vp9 -b:v 0 -crf 38 -row-mt 1 -deadline good -cpu-used 4 -an -movflags +faststart "$sortie"
