#!/usr/bin/env bash
# Makes the demo's video clip, demo/media/clip.ogv: ten seconds of a ball drawn by GStreamer's
# test source, in Theora/Ogg, which the engine plays with the base GStreamer plug-ins alone.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh" gstreamer1.0-tools
mkdir -p "$here/demo/media"
gst-launch-1.0 -q videotestsrc pattern=ball motion=sweep foreground-color=0xffffd34d \
    background-color=0xff10243e num-buffers=200 \
  ! video/x-raw,width=640,height=360,framerate=20/1 ! videoconvert \
  ! theoraenc bitrate=120 ! oggmux ! filesink location="$here/demo/media/clip.ogv"
