#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only when one is missing.
# Runs apt-get as root, or through sudo for a normal user. When another package manager is at
# work (an unattended upgrade, a second terminal), it waits for it to finish -- at most
# DRONVIK_APT_WAIT seconds (default 600) -- instead of failing at once.
set -euo pipefail

PACKAGES=(
  g++ make cmake ninja-build pkg-config ccache lld
  clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev libjpeg-dev
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev xvfb xauth
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev
  libcurl4-openssl-dev libcpp-httplib-dev libfmt-dev libpq-dev libssl-dev openssl ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xdg-utils libx11-dev libsystemd-dev dbus-daemon
)
# Wanted but not required: the tests start a throwaway PostgreSQL cluster with these, and skip
# the PostgreSQL runs (saying so) when they cannot be installed.
OPTIONAL_PACKAGES=(postgresql)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for pkg in "${PACKAGES[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done
optional=()
for pkg in "${OPTIONAL_PACKAGES[@]}"; do
  installed "$pkg" || optional+=("$pkg")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  elif [ ${#missing[@]} -gt 0 ]; then
    echo "error: packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
    exit 1
  else
    exit 0
  fi
fi

wait_limit=${DRONVIK_APT_WAIT:-600}
retry_every=${DRONVIK_APT_RETRY_SECONDS:-5}
deadline=$((SECONDS + wait_limit))
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# apt-get with the time left to wait. apt waits for the dpkg lock itself (DPkg::Lock::Timeout);
# the package lists' lock, which "update" takes, it does not, so a lock that is busy is tried
# again here until the time is up.
apt_get() {
  while :; do
    local left=$((deadline - SECONDS))
    if ((left < 0)); then left=0; fi
    local status=0
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$left" "$@" 2>&1 | tee "$output" ||
      status=${PIPESTATUS[0]}
    if ((status == 0)); then
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$output"; then
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      echo "error: another package manager still holds its lock after ${wait_limit} s; try again when it is done" >&2
      return "$status"
    fi
    echo "Another package manager is at work; waiting for it (up to ${wait_limit} s in all)..."
    sleep "$retry_every"
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#optional[@]} -gt 0 ]; then
  echo "Installing optional packages: ${optional[*]}"
  { [ ${#missing[@]} -gt 0 ] || apt_get update -q; } &&
    apt_get install -y -q --no-install-recommends "${optional[@]}" ||
    echo "note: could not install ${optional[*]}; the tests that need them will be skipped"
fi
