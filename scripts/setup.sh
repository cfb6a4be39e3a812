#!/usr/bin/env bash
# Installs the Debian packages the project needs (apt-get when root,
# otherwise prints the one command to run).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git lld
  libsfml-dev libtinyxml-dev libstb-dev zlib1g-dev
  libtheora-dev libvorbis-dev libogg-dev libx11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  # Chipmunk: a reference of the physics benchmark only.
  libchipmunk-dev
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
# the locks: wait for them instead of failing at once. apt's lock timeout
# covers the dpkg lock only; the package lists' and the downloads' locks fail
# at once, so a run that fails on a lock is tried again.
lock_wait=${ZMARA_APT_LOCK_WAIT:-600} # seconds in all
waited=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_get() {
  until apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1 | tee "$log"; do
    if ! grep -q "Could not get lock" "$log" || [ "$waited" -ge "$lock_wait" ]; then
      exit 1
    fi
    if [ "$waited" -eq 0 ]; then
      echo "Waiting for another package manager to finish..."
    fi
    sleep 5
    waited=$((waited + 5))
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
