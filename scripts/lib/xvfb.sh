# Sourced by the scripts that need an X screen (the demo, the README's pictures).
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# start_xvfb [display number]: a 1280x720 screen without window manager, as on the set, on that
# display or else the first free one. Returns once it takes connections, with DISPLAY and
# QT_QPA_PLATFORM pointing at it and its process id in $xvfb_pid.
start_xvfb() {
  local ready
  ready="$(mktemp)"
  Xvfb ${1:+":$1"} -displayfd 1 -screen 0 1280x720x24 -nolisten tcp >"$ready" &
  xvfb_pid=$!
  if ! wait_until 10 test -s "$ready"; then
    echo "Xvfb did not start${1:+ on :$1}" >&2
    rm -f "$ready"
    return 1
  fi
  export DISPLAY=":$(cat "$ready")" QT_QPA_PLATFORM=xcb
  rm -f "$ready"
}
