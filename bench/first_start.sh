#!/usr/bin/env bash
# What an installed bevel costs to start: headless from an empty folder to the desktop's first
# wait for input, on the installed default desktop, and on a first start that also makes the
# user's desktop folder from it. Measured with hyperfine.
# Usage: first_start.sh BUILD_DIR [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
build_dir="$(realpath "${1:?usage: first_start.sh BUILD_DIR [RUNS]}")"
runs="${2:-50}"
command -v hyperfine >/dev/null || { echo "first_start: hyperfine is missing"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/empty" "$work/home"
cd "$work/empty"
bevel="$work/prefix/bin/bevel"
hyperfine -N --warmup 3 --runs "$runs" \
  -n "installed default desktop" \
  "$bevel --headless --desktop $work/prefix/share/bevel/desktop --clock 09:05:00" \
  -n "first start, making the desktop folder" \
  --prepare "rm -rf $work/home/.config" \
  "env -u XDG_CONFIG_HOME HOME=$work/home $bevel --headless --clock 09:05:00"
