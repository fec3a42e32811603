#!/usr/bin/env bash
# Installs the Debian packages Bevel needs to build, test and run, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev clang-format-14 nasm
  libsdl2-dev libx11-dev libxres-dev libgl-dev libvterm-dev libunistring-dev libpng-dev zlib1g-dev
  libgtest-dev libbenchmark-dev
  console-setup-linux unifont fonts-unifont libfreetype-dev
  xvfb xdotool x11-apps x11-utils imagemagick libxtst-dev jq openbox xclip stterm
  dpkg-dev lintian appstream desktop-file-utils man-db groff
  dosbox nano
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
