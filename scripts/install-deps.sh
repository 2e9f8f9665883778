#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only when one is missing.
# Runs apt-get as root, or through sudo for a normal user.
set -euo pipefail

PACKAGES=(
  g++ make cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev libjpeg-dev
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev xvfb xauth
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev
  libcurl4-openssl-dev libcpp-httplib-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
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

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "error: packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
