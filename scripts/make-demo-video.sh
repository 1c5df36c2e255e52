#!/usr/bin/env bash
# Makes the demo's video clips, demo/media/clip.ogv and clip.mp4: ten seconds of a ball drawn by GStreamer's
# test source, in Theora/Ogg, which the engine plays with the base GStreamer plug-ins alone.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh" gstreamer1.0-tools
mkdir -p "$here/demo/media"
gst-launch-1.0 -q videotestsrc pattern=ball motion=sweep foreground-color=0xffffd34d \
    background-color=0xff10243e num-buffers=200 \
  ! video/x-raw,width=640,height=360,framerate=20/1 ! videoconvert \
  ! theoraenc bitrate=120 ! oggmux ! filesink location="$here/demo/media/clip.ogv"

# The same clip as TV applications ship it: H.264 video and AAC sound in MP4. Encoding needs
# GStreamer's x264 encoder (plugins-ugly); playing it needs only what install-deps.sh brings.
bash "$here/scripts/install-deps.sh" gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-plugins-good
gst-launch-1.0 -q -e videotestsrc pattern=ball motion=sweep foreground-color=0xffffd34d \
    background-color=0xff10243e num-buffers=200 \
  ! video/x-raw,width=640,height=360,framerate=20/1 ! videoconvert \
  ! x264enc bitrate=150 speed-preset=veryslow ! video/x-h264,profile=main ! h264parse ! queue ! mux. \
  audiotestsrc wave=sine freq=440 volume=0.2 num-buffers=430 ! audioconvert ! audioresample \
  ! avenc_aac bitrate=48000 ! aacparse ! queue ! mux. \
  mp4mux name=mux faststart=true ! filesink location="$here/demo/media/clip.mp4"
