#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (once; a no-op when present).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git xz-utils curl ca-certificates
  libsdl1.2-compat-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  libfreetype-dev libpoco-dev libfreeimage-dev libtinyxml-dev libbox2d-dev
  libcpp-httplib-dev libgtest-dev libcairo2-dev
  xvfb xauth xdotool imagemagick
  clang clang-format libclang-rt-14-dev wrk nginx-light
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
