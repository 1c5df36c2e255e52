#!/usr/bin/env bash
# What the benchmark needs beyond the project's own build: the WPE WebKit launcher cog, one of
# the systems compared (skipped by run.py when it cannot be installed).
set -uo pipefail
if command -v cog >/dev/null; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends cog >/dev/null \
  || { "${sudo_cmd[@]}" apt-get update >/dev/null && "${sudo_cmd[@]}" apt-get install -y --no-install-recommends cog >/dev/null; } \
  || echo "bench: cog cannot be installed; it is left out" >&2
exit 0
