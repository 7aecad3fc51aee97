#!/usr/bin/env bash
# Installs whatever Debian packages are missing, then configures and builds.
#   scripts/setup.sh            the normal build in build/
#   scripts/setup.sh --asan     also the sanitizer build in build-asan/ (unit tests only)
# Both builds treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev libfontconfig-dev qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
  qt6-webengine-dev libqt6webenginecore6-bin
  libgl-dev libvulkan-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei
  sox espeak-ng espeak-ng-data
  python3
  xvfb xdotool x11-utils openbox
  dante-server
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

JOBS=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMJ_WERROR=ON >/dev/null
cmake --build build -j "$JOBS"

if [ "${1:-}" = "--asan" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON -DMJ_BUILD_ASSETS=OFF -DMJ_WERROR=ON >/dev/null
  cmake --build build-asan -j "$JOBS"
fi
