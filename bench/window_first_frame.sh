#!/usr/bin/env bash
# Side by side under Xvfb: the time from the exec of `bevel --scale 1` on the default desktop
# until its window shows the desktop (its first frame), against a minimal SDL2 program that opens
# a 640 x 480 window and shows one filled frame (tools/idle_floor.cpp, "pointer 1"), the floor.
# Both are started by the same helper (tools/first_frame.cpp), which also tells when each window
# was mapped. Runs alternate, so both see the same load. Prints the medians in milliseconds,
# their ratios and every run.
# Usage: window_first_frame.sh BEVEL [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail

bevel="$(realpath "${1:?usage: window_first_frame.sh BEVEL [RUNS]}")"
runs="${2:-7}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
bench_start window_first_frame Xvfb xdotool c++ sdl2-config

c++ -O2 -o "$work/first_frame" "$here/tools/first_frame.cpp" -lX11
c++ -O2 -o "$work/idle_floor" "$here/tools/idle_floor.cpp" $(sdl2-config --cflags --libs)

if [[ "${FIRST_FRAME_DISPLAY:-}" != keep ]]; then bench_xvfb; fi
desk="$work/desk"
mkdir -p "$desk" "$work/home"
cp -R "$here/assets/." "$desk/"
export HOME="$work/home"

# Ends the program first_frame left running, and waits until it has gone (10 s at most).
end_run() {
  local pattern="$1"
  pkill -TERM -f "$pattern" 2>/dev/null || true
  for _ in $(seq 100); do
    pgrep -f "$pattern" >/dev/null || return 0
    sleep 0.1
  done
  echo "window_first_frame: '$pattern' did not end" >&2
  exit 1
}
# "MAPPED FRAME" in milliseconds, or "timeout".
floor_run() {
  "$work/first_frame" --mapped idle_floor 320 240 0x008080 "$work/idle_floor" pointer 1 ||
    echo timeout
  end_run "^$work/idle_floor pointer"
}
bevel_run() {
  (cd "$desk" && "$work/first_frame" --mapped bevel 300 300 0x0000aa "$bevel" --scale 1 \
    --drive-c "$desk") || echo timeout
  end_run "^$bevel --scale 1 --drive-c $desk\$"
}
floor_run >/dev/null  # the first start of each reads its libraries from disk
bevel_run >/dev/null

: >"$work/floor" >"$work/bevel"
for _ in $(seq "$runs"); do
  floor_run >>"$work/floor"
  bevel_run >>"$work/bevel"
done
if grep -q timeout "$work/floor" "$work/bevel"; then
  echo "window_first_frame: a run showed no first frame within 20 s" >&2
  exit 1
fi
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fm="$(cut -d' ' -f1 "$work/floor" | median)" ff="$(cut -d' ' -f2 "$work/floor" | median)"
bm="$(cut -d' ' -f1 "$work/bevel" | median)" bf="$(cut -d' ' -f2 "$work/bevel" | median)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "exec to the first frame: bevel $bf ms, floor $ff ms, ratio $(ratio "$bf" "$ff")"
echo "exec to the window mapped: bevel $bm ms, floor $fm ms, ratio $(ratio "$bm" "$fm")"
echo "runs (mapped first frame): bevel $(tr '\n' ',' <"$work/bevel") floor $(tr '\n' ',' <"$work/floor")"
