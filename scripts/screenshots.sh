#!/usr/bin/env bash
# Takes the README's pictures of the demo: the launcher on the demo settings under Xvfb, driven
# with keys like a viewer, photographed with yvkshot into docs/images/ (portal.png, form.png).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_BUILD_DIR:-$here/build}"
bash "$here/scripts/install-deps.sh"
source "$here/scripts/demo-common.sh"
demo_build
work="$(mktemp -d)"
demo_install "$work/root" "$work/runtime"
out="$here/docs/images"
mkdir -p "$out"

xvfb_pid=
launcher_pid=
finish() {
  if [ -n "$launcher_pid" ]; then
    yvkctl --timeout 30 terminate >/dev/null 2>&1 || kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  rm -f "$YVK_RUNTIME_DIR/apm-YVKLauncherMemoryMonitor.sock" # the guard stops without it
  kill $xvfb_pid "$slow_server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
start_xvfb

# wait_for_output TEXT: until the launcher has printed TEXT (at most 60 s).
wait_for_output() {
  wait_until 60 grep -qF "$1" "$work/launcher.log" && return 0
  echo "screenshots: the launcher never printed: $1" >&2
  exit 1
}
keys() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

"$build/launcher/YVKLauncher" -app WEBPORTAL > "$work/launcher.log" 2>&1 &
launcher_pid=$!
wait_for_output "Loaded: file://$YVK_DEVICE_ROOT/applications/YVK/demo/portal.html"
# The silently preloaded window goes 20 s after its first layout; without a compositing window
# manager its zero opacity may not hide it until then.
sleep 22
yvkshot "$out/portal.png"

# The form, with a name being typed on the on-screen keyboard ("ada", picked from its rows).
keys Return
wait_for_output "apps/form.html"
sleep 2
keys Return
sleep 1.5
keys Down Down Return Right Right Return Left Left Return
sleep 1.5
yvkshot "$out/form.png"
echo "Pictures in $out: portal.png form.png"
