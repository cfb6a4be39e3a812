#!/usr/bin/env bash
# Installs the Debian packages the project needs (apt-get when root,
# otherwise prints the one command to run).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libsfml-dev libtinyxml-dev libstb-dev zlib1g-dev
  libtheora-dev libvorbis-dev libogg-dev libx11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core xdg-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another package manager (an unattended upgrade on a fresh machine) may hold
# the locks: wait for them instead of failing at once.
lock_wait=600
apt_get() {
  apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}
# The package lists' lock is not covered by that timeout: retry while it is held.
waited=0
until output=$(apt_get update -qq 2>&1); do
  if ! grep -q "Could not get lock" <<<"$output" || [ "$waited" -ge "$lock_wait" ]; then
    echo "$output" >&2
    exit 1
  fi
  if [ "$waited" -eq 0 ]; then
    echo "Waiting for another package manager to finish..."
  fi
  sleep 5
  waited=$((waited + 5))
done
if [ -n "$output" ]; then
  echo "$output"
fi
apt_get install -y -qq --no-install-recommends "${missing[@]}"
