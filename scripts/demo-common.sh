# Sourced by the demo's scripts: builds what the demo runs, installs it into a device root and
# starts its slow server. Expects $here (the tree) and $build (the build folder).
source "$here/scripts/lib/wait.sh"
source "$here/scripts/lib/xvfb.sh"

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
  wait_until 10 test -s "$port_file" || { echo "the demo's slow server did not start" >&2; return 1; }
  bash "$here/scripts/demo-setup.sh" "$root" "$(cat "$port_file")"
  export YVK_DEVICE_ROOT="$root" YVK_RUNTIME_DIR="$runtime"
  unset YVK_SETTING
  # The demo's screen is 1280x720; the on-screen keyboard sizes and places itself for it.
  export WEB_RESOLUTION_WIDTH="${WEB_RESOLUTION_WIDTH:-1280}" WEB_RESOLUTION_HEIGHT="${WEB_RESOLUTION_HEIGHT:-720}"
  # The application manager finds the launcher's guard, YVKLauncherMemoryMonitor, beside it.
  export PATH="$build/launcher:$build/tools:$PATH"
}

