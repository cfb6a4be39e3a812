#!/usr/bin/env bash
# Installs the Debian packages the project needs (apt-get when root,
# otherwise prints the one command to run).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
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
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
