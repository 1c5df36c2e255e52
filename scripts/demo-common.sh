# Sourced by the demo's scripts: builds what the demo runs, installs it into a device root and
# starts its slow server. Expects $here (the tree) and $build (the build folder).

# A PC keyboard lacks keys of the remote: the demo's input plugin turns Escape into Exit, F1 to F4
# into the colour keys and Backspace into Back.
demo_build() {
  bash "$here/scripts/build.sh" YVKLauncher YVKLauncherMemoryMonitor yvkctl yvkshot
  cmake -S "$here/demo/inputkeys" -B "$build/demo-inputkeys" >/dev/null
  cmake --build "$build/demo-inputkeys" >/dev/null
  export QT_PLUGIN_PATH="$build/demo-inputkeys/plugins${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH}"
  export QT_QPA_GENERIC_PLUGINS=yvkexitkey
}

# demo_install <device root> <runtime dir>: the slow server serves the installed applications
# (its process id in $slow_server_pid), the settings name its port, and the launcher's
# environment points at both folders.
demo_install() {
  local root="$1" runtime="$2"
  mkdir -p "$runtime" && chmod 700 "$runtime"
  local port_file="$runtime/slowserver.port"
  rm -f "$port_file"
  mkdir -p "$root/applications/YVK/demo/apps"
  python3 "$here/demo/slowserver.py" --directory "$root/applications/YVK/demo/apps" --port-file "$port_file" &
  slow_server_pid=$!
  for _ in $(seq 100); do
    [ -s "$port_file" ] && break
    sleep 0.1
  done
  bash "$here/scripts/demo-setup.sh" "$root" "$(cat "$port_file")"
  export YVK_DEVICE_ROOT="$root" YVK_RUNTIME_DIR="$runtime"
  unset YVK_SETTING
  # The demo's screen is 1280x720; the on-screen keyboard sizes and places itself for it.
  export WEB_RESOLUTION_WIDTH="${WEB_RESOLUTION_WIDTH:-1280}" WEB_RESOLUTION_HEIGHT="${WEB_RESOLUTION_HEIGHT:-720}"
  # The application manager finds the launcher's guard, YVKLauncherMemoryMonitor, beside it.
  export PATH="$build/launcher:$build/tools:$PATH"
}

# demo_xvfb <display number>: a 1280 x 720 screen without window manager, as on the set
# (its process id in $xvfb_pid).
demo_xvfb() {
  Xvfb ":$1" -screen 0 1280x720x24 -nolisten tcp &
  xvfb_pid=$!
  export DISPLAY=":$1" QT_QPA_PLATFORM=xcb
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$1" ] && break
    sleep 0.1
  done
}
