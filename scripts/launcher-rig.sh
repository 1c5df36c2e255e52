# Sourced by scripts/soak.sh and scripts/killtest.sh: a launcher with its guard in a private
# device root and runtime directory, headless, on a settings file of three applications whose
# pages come from scripts/pageserver.py on 127.0.0.1. Everything started here is stopped by
# rig_stop (by process id).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/wait.sh"
build="${YVK_BUILD_DIR:-$here/build}"
rig="$(mktemp -d /tmp/yvk-rig-XXXXXX)"
export YVK_DEVICE_ROOT="$rig/root" YVK_RUNTIME_DIR="$rig/run" YVK_SETTING="$rig/YVKLauncher.ini"
export QT_QPA_PLATFORM=offscreen
export PATH="$build/launcher:$build/tools:$PATH"
mkdir -p "$YVK_DEVICE_ROOT/dev/shm" "$YVK_DEVICE_ROOT/OAD" && mkdir -m 700 "$YVK_RUNTIME_DIR"
requests="$rig/requests.log"
rig_apps=(NEWS SPORT WEATHER)

rig_build() {
  bash "$here/scripts/build.sh" YVKLauncher YVKLauncherMemoryMonitor yvkctl
}

# The page server, and a settings file whose applications start at FIRST_PATH.
rig_start_pages() {
  local first_path="$1"
  : >"$requests"
  python3 "$here/scripts/pageserver.py" "$rig/port" "$requests" &
  server_pid=$!
  wait_until 10 test -s "$rig/port" || { echo "the page server did not start" >&2; return 1; }
  base="http://127.0.0.1:$(cat "$rig/port")"
  {
    printf '[SETTINGS]\n\n'
    for app in "${rig_apps[@]}"; do
      printf '[%s]\nURL=%s%s\nEXIT_KEY_CLOSE_WINDOW=true\nDISK_CACHE=false\n\n' "$app" "$base" "$first_path"
    done
  } >"$YVK_SETTING"
}

# True once the guard's log has TEXT after its first SEEN lines.
rig_guard_logged() {
  tail -n +"$(($2 + 1))" "$YVK_RUNTIME_DIR/guard/guard.log" 2>/dev/null | grep -q "$1"
}

# The guard, then the launcher on APP; returns once the guard guards it.
rig_start_launcher() {
  local seen
  seen="$(cat "$YVK_RUNTIME_DIR/guard/guard.log" 2>/dev/null | wc -l)"
  YVKLauncherMemoryMonitor >>"$rig/guard.out" 2>&1 &
  guard_pid=$!
  wait_until 10 rig_guard_logged "started, pid" "$seen" || true
  setsid YVKLauncher -app "$1" >>"$rig/launcher.out" 2>&1 &
  wait_until 30 rig_guard_logged "the launcher, pid" "$seen" && return 0
  echo "the launcher did not start; see $rig/launcher.out" >&2
  return 1
}

# The launcher the guard guards now (0 before there is one).
rig_launcher_pid() {
  local pid
  pid="$(sed -n 's/.*the launcher, pid \([0-9]*\).*/\1/p' "$YVK_RUNTIME_DIR/guard/guard.log" 2>/dev/null | tail -n1)"
  echo "${pid:-0}"
}

# The proportional set size of a process in KiB.
rig_pss_kib() {
  awk '/^Pss:/ {print $2; exit}' "/proc/$1/smaps_rollup"
}

# Its private pages in KiB: unlike PSS, not moved by other processes mapping the same libraries.
rig_private_kib() {
  awk '/^Private_(Clean|Dirty):/ {sum += $2} END {print sum}' "/proc/$1/smaps_rollup"
}

# Milliseconds since the epoch.
rig_now_ms() {
  date +%s%3N
}

# The time of the first request of PATH logged at or after SINCE_MS; false when there is none.
rig_request_logged() {
  local line
  line="$(awk -v p="$1" -v s="$2" '$2 == p && $1 >= s {print $1; exit}' "$requests")"
  [ -n "$line" ] && echo "$line"
}

# Waits up to SECONDS for a request of PATH logged at or after SINCE_MS; prints its time.
rig_wait_request() {
  wait_until "$3" rig_request_logged "$1" "$2"
}

# The launcher and its guard; the page server stays. A later rig_start_launcher starts both
# afresh, with the environment of that moment.
rig_stop_launcher() {
  yvkctl --timeout 30 terminate >/dev/null 2>&1 || true
  [ -n "${guard_pid:-}" ] && kill "$guard_pid" 2>/dev/null || true
  local pid
  pid="$(rig_launcher_pid)"
  [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true
  [ -n "${guard_pid:-}" ] && wait "$guard_pid" 2>/dev/null || true
  guard_pid=
}

rig_stop() {
  rig_stop_launcher
  [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
