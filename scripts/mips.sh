#!/usr/bin/env bash
# Builds the whole tree for the set's CPU (32-bit little-endian MIPS, Debian's mipsel) and runs every
# test under qemu-user. Extra arguments go to ctest, e.g. `bash scripts/mips.sh -R settings`.
#
#   YVK_MIPS_BUILD_DIR   build tree (default ./build-mipsel)
#   YVK_MIPSEL_SYSROOT   mipsel libraries and headers, made when missing
#                        (default /var/cache/yvk-mipsel-sysroot, kept between runs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_MIPS_BUILD_DIR:-$here/build-mipsel}"
sysroot="${YVK_MIPSEL_SYSROOT:-/var/cache/yvk-mipsel-sysroot}"
triple=mipsel-linux-gnu

# The target's libraries: Debian's mipsel packages cannot sit beside the host's amd64 ones.
# The engine's audio and video elements exist only where GStreamer's base plugins are installed;
# the formats TV applications ship (H.264 and AAC in MP4) need the same plugins as on the host.
SYSROOT_PACKAGES=(
  libc6-dev libstdc++-12-dev
  qtbase5-dev libqt5webkit5-dev libqt5svg5-dev
  libdirectfb-dev
  libgtest-dev libgmock-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
)
DEBIAN_SOURCES=(
  "deb http://deb.debian.org/debian bookworm main"
  "deb http://deb.debian.org/debian bookworm-updates main"
  "deb http://deb.debian.org/debian-security bookworm-security main"
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

qt_version_of() {
  sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/cmake/Qt5Core/Qt5CoreConfigVersion.cmake"
}

# Absolute links in the packages would point into the build machine's own /usr when followed.
relink_absolute_symlinks() {
  local root="$1" link target
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
  done < <(find "$root" -type l -lname '/*' -print0)
}

make_sysroot() {
  local stamp="$sysroot/.yvk-sysroot" wanted
  wanted="$(printf '%s\n' "${SYSROOT_PACKAGES[@]}" "${DEBIAN_SOURCES[@]}")"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return
  fi
  echo "Making the mipsel sysroot in $sysroot (about a minute)"
  local fresh="$sysroot.new"
  as_root rm -rf "$fresh"
  as_root mkdir -p "$(dirname "$sysroot")"
  local include
  include="$(IFS=,; echo "${SYSROOT_PACKAGES[*]}")"
  as_root mmdebstrap --quiet --variant=extract --arch=mipsel --include="$include" \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' \
    bookworm "$fresh" "${DEBIAN_SOURCES[@]}"
  as_root bash -c "$(declare -f relink_absolute_symlinks); relink_absolute_symlinks '$fresh'"
  printf '%s\n' "$wanted" | as_root tee "$fresh/.yvk-sysroot" >/dev/null
  as_root rm -rf "$sysroot"
  as_root mv "$fresh" "$sysroot"
}

# moc's output must match the target's Qt: the build machine's code generators stand in for it.
check_qt_versions() {
  local host target
  host="$(qt_version_of "/usr/lib/x86_64-linux-gnu")"
  target="$(qt_version_of "$sysroot/usr/lib/$triple")"
  if [ "${host%.*}" != "${target%.*}" ]; then
    echo "Host Qt $host and mipsel Qt $target differ: moc output would not fit" >&2
    exit 1
  fi
}

# Test programs that start other target programs (the launcher, yvkctl, the guard) need the kernel
# to hand mipsel executables to qemu, as qemu-user-static sets up on a machine that runs systemd.
register_binfmt() {
  local dir=/proc/sys/fs/binfmt_misc
  if [ ! -e "$dir/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null || true
  fi
  if [ -e "$dir/register" ] && [ ! -e "$dir/qemu-mipsel" ]; then
    as_root bash -c "cat /usr/lib/binfmt.d/qemu-mipsel.conf > $dir/register" 2>/dev/null || true
  fi
  if [ ! -e "$dir/qemu-mipsel" ]; then
    echo "warning: mipsel programs cannot start other mipsel programs (no binfmt_misc entry)" >&2
  fi
}

bash "$here/scripts/install-deps.sh" crossbuild-essential-mipsel qemu-user-static mmdebstrap
make_sysroot
check_qt_versions
register_binfmt

cmake -S "$here" --preset mipsel -B "$build" -DYVK_MIPSEL_SYSROOT="$sysroot" \
  ${CMAKE_BUILD_TYPE:+-DCMAKE_BUILD_TYPE="$CMAKE_BUILD_TYPE"} >/dev/null
cmake --build "$build" -j "$(nproc)"
# What the set's kernel does and qemu-user does not, for the emulated programs only.
"$triple-gcc" --sysroot="$sysroot" -shared -fPIC -O2 -o "$build/qemu-target-shims.so" \
  "$here/scripts/qemu-no-pidfd.c" "$here/scripts/qemu-setjmp-alignment.c" -ldl

export QT_QPA_PLATFORM=offscreen
# Child programs started through binfmt_misc find the target's loader and libraries here.
export QEMU_LD_PREFIX="$sysroot"
# qemu puts this into every emulated program's environment, and only theirs.
export QEMU_SET_ENV="LD_PRELOAD=$build/qemu-target-shims.so"
# GStreamer finds no plugins in its built-in directory under qemu: name the sysroot's.
export GST_PLUGIN_SYSTEM_PATH_1_0="$sysroot/usr/lib/$triple/gstreamer-1.0"
cd "$build"
# Under qemu-user the kernel names qemu as the program of every emulated process (/proc/<pid>/exe)
# and puts its binfmt wrapper first in the command line, so the guard can neither recognise nor
# restart a launcher there: the guard's end-to-end test runs in the host suite only; its unit
# tests run here.
ctest --output-on-failure -j "$(nproc)" -E '^tst_launcher_guard$' "$@"
