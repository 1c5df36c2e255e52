#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with, when any is missing.
# Packages named as arguments are installed along with them.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config patchelf
  qtbase5-dev libqt5webkit5-dev libqt5svg5-dev
  libdirectfb-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  wpasupplicant psmisc procps iproute2 openssl python3 php-cli
  "$@"
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
