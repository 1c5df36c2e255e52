#!/usr/bin/env bash
# Builds the launcher and starts it on the bundled demo settings.
# Without a display it runs under Xvfb; see README.md for how to look at it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"

demo_root="${YVK_DEVICE_ROOT:-$build/demo-root}"
mkdir -p "$demo_root/dev/shm" "$demo_root/applications/YVK"
export YVK_DEVICE_ROOT="$demo_root"
export YVK_RUNTIME_DIR="${YVK_RUNTIME_DIR:-$build/demo-runtime}"
mkdir -p "$YVK_RUNTIME_DIR" && chmod 700 "$YVK_RUNTIME_DIR"
export YVK_SETTING="$here/demo/YVKLauncher.ini"
export YVK_DEMO_DIR="$here/demo"
export PATH="$build/tools:$PATH"
app="${1:-PORTAL}"

launch() {
  exec "$build/launcher/YVKLauncher" -app "$app"
}

if [ -n "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = "offscreen" ]; then
  launch
fi
echo "No display: running under Xvfb on :${YVK_XVFB_DISPLAY:-99}."
echo "Take a screenshot with:  DISPLAY=:${YVK_XVFB_DISPLAY:-99} import -window root shot.png"
Xvfb ":${YVK_XVFB_DISPLAY:-99}" -screen 0 1280x720x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=":${YVK_XVFB_DISPLAY:-99}"
sleep 1
"$build/launcher/YVKLauncher" -app "$app"
