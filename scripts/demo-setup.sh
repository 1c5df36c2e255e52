#!/usr/bin/env bash
# Installs the bundled demo into a device root, as the set keeps it: the pages under
# <root>/applications/YVK/demo and the settings file at <root>/applications/YVK/YVKLauncher.ini,
# which names the port of the demo's slow server on 127.0.0.1.
# Usage: demo-setup.sh <device root> <slow server port>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <device root> <slow server port>" >&2
  exit 2
fi
root="$(mkdir -p "$1" && cd "$1" && pwd)"
pages="$root/applications/YVK/demo"
mkdir -p "$root/dev/shm" "$root/OAD" "$pages"
cp -R "$here/demo/." "$pages/"
rm -rf "$pages/inputkeys"
cp "$here/launcher/resources/loading.gif" "$pages/"
sed -e "s|@DEMO@|$pages|g" -e "s|@ROOT@|$root|g" -e "s|@SLOWPORT@|$2|g" "$here/demo/YVKLauncher.ini" \
  > "$root/applications/YVK/YVKLauncher.ini"
