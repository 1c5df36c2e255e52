#!/usr/bin/env bash
# Builds the launcher and starts it on the bundled demo settings.
# Without a display it runs under Xvfb; see README.md for how to look at it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" YVKLauncher YVKLauncherMemoryMonitor yvkctl yvkshot
# A PC keyboard has no Exit key: the demo's input plugin turns Escape into the remote's Exit.
cmake -S "$here/demo/inputkeys" -B "$build/demo-inputkeys" >/dev/null
cmake --build "$build/demo-inputkeys" >/dev/null
export QT_PLUGIN_PATH="$build/demo-inputkeys/plugins${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH}"
export QT_QPA_GENERIC_PLUGINS=yvkexitkey

demo_root="${YVK_DEVICE_ROOT:-$build/demo-root}"
demo_pages="$demo_root/applications/YVK/demo"
mkdir -p "$demo_root/dev/shm" "$demo_pages" "$demo_root/OAD"
cp -R "$here/demo/." "$demo_pages/"
rm -rf "$demo_pages/inputkeys"
cp "$here/launcher/resources/loading.gif" "$demo_pages/"
sed -e "s|@DEMO@|$demo_pages|g" -e "s|@ROOT@|$demo_root|g" "$here/demo/YVKLauncher.ini" \
  > "$demo_root/applications/YVK/YVKLauncher.ini"
export YVK_DEVICE_ROOT="$demo_root"
export YVK_RUNTIME_DIR="${YVK_RUNTIME_DIR:-$build/demo-runtime}"
mkdir -p "$YVK_RUNTIME_DIR" && chmod 700 "$YVK_RUNTIME_DIR"
unset YVK_SETTING
# The demo's screen is 1280x720; the on-screen keyboard sizes and places itself for it.
export WEB_RESOLUTION_WIDTH="${WEB_RESOLUTION_WIDTH:-1280}" WEB_RESOLUTION_HEIGHT="${WEB_RESOLUTION_HEIGHT:-720}"
# The application manager finds the launcher's guard, YVKLauncherMemoryMonitor, beside it.
export PATH="$build/launcher:$build/tools:$PATH"
app="${1:-PORTAL}"

# True while a launcher serves this runtime directory (a query without an answer still counts).
launcher_serves() {
  local status=0
  yvkctl --timeout 5 running-app >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ]
}

# The launcher runs in a session of its own, so Ctrl-C asks it to terminate (an exit its guard
# respects) instead of killing it (a death its guard repairs). A launcher the guard brought back
# runs detached; the demo lasts until no launcher has served for five seconds.
launch() {
  trap 'yvkctl --timeout 30 terminate >/dev/null 2>&1 || true' INT TERM
  setsid "$build/launcher/YVKLauncher" -app "$app" &
  wait $! || true
  local idle=0
  while [ "$idle" -lt 5 ]; do
    if launcher_serves; then idle=0; else idle=$((idle + 1)); fi
    sleep 1 || true # Ctrl-C ends the sleep, not the demo
  done
  # The guard stops once its socket is gone.
  rm -f "$YVK_RUNTIME_DIR/apm-YVKLauncherMemoryMonitor.sock"
}

if [ -n "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = "offscreen" ]; then
  launch
  exit 0
fi
echo "No display: running under Xvfb on :${YVK_XVFB_DISPLAY:-99}."
echo "Take a screenshot with:  DISPLAY=:${YVK_XVFB_DISPLAY:-99} QT_QPA_PLATFORM=xcb $build/tools/yvkshot shot.png"
Xvfb ":${YVK_XVFB_DISPLAY:-99}" -screen 0 1280x720x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=":${YVK_XVFB_DISPLAY:-99}"
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${YVK_XVFB_DISPLAY:-99}" ] && break
  sleep 0.1
done
launch
