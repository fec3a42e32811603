#!/usr/bin/env bash
# The CPU a moving pointer costs Bevel's window on the default desktop, against a minimal SDL2
# program that draws a pointer at each move (tools/idle_floor.cpp, "pointer"): the pointer is
# moved through XTEST at RATE moves a second for SECONDS, at scale 1, scale 2 and full screen,
# the floor and Bevel taking turns RUNS times. CPU is read from the scheduler's account of every
# thread (/proc/PID/task/*/schedstat, nanoseconds), the program's and the X server's, which draws
# what the program sends it: each figure is the two together. Prints, per scale, the medians and
# their ratio, the X server's share of each, then every run's ratio to show the spread.
# Usage: pointer_motion.sh BEVEL [RUNS] [RATE] [SECONDS]   (build with -DCMAKE_BUILD_TYPE=Release)
# Under Xvfb (started here on a free display unless DISPLAY is set and POINTER_DISPLAY=keep).
set -euo pipefail

bevel="$(realpath "${1:?usage: pointer_motion.sh BEVEL [RUNS] [RATE] [SECONDS]}")"
runs="${2:-5}"
rate="${3:-250}"
seconds="${4:-3}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
bench_start pointer_motion Xvfb xdotool xwininfo c++ sdl2-config
c++ -O2 -o "$work/idle_floor" "$here/tools/idle_floor.cpp" $(sdl2-config --cflags --libs)
c++ -O2 -o "$work/pointer_mover" "$here/tools/pointer_mover.cpp" -lX11 -lXtst

if [[ "${POINTER_DISPLAY:-}" != keep ]]; then
  bench_xvfb
  sleep 0.5
fi
desk="$here/assets"
xserver="$(pgrep -f "^Xvfb $DISPLAY( |\$)" | head -1 || true)"
[[ -n "$xserver" ]] || { echo "pointer_motion: no Xvfb of $DISPLAY to measure" >&2; exit 1; }

# Nanoseconds of CPU all threads of a process have had.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# CPU nanoseconds a program and the X server take while the pointer moves over its window, as
# "PROGRAM XSERVER": title command...
moving() {
  local title="$1"
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 1.5  # started and settled
  local window geometry
  window="$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] || { echo "pointer_motion: no window '$title'" >&2; echo 0 0; return; }
  # X, Y, WIDTH and HEIGHT of the window on the screen.
  geometry="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print x, y, w, h }')"
  local t0 t1 x0 x1
  t0="$(cpu_ns "$pid")"
  x0="$(cpu_ns "$xserver")"
  # shellcheck disable=SC2086
  timeout $((seconds + 30)) "$work/pointer_mover" $geometry "$rate" "$seconds" >/dev/null
  sleep 0.1  # the last moves handled
  t1="$(cpu_ns "$pid")"
  x1="$(cpu_ns "$xserver")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $((t1 - t0)) $((x1 - x0))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "" }'; }

for scale in 1 2 full; do
  bevel_args=(--scale "$scale")
  [[ "$scale" == full ]] && bevel_args=(--fullscreen)
  : >"$work/floor" >"$work/bevel" >"$work/ratio" >"$work/floor_x" >"$work/bevel_x"
  for _ in $(seq "$runs"); do
    read -r f fx <<<"$(moving "pointer floor" "$work/idle_floor" pointer "$scale")"
    read -r b bx <<<"$(cd "$desk" && moving Bevel "$bevel" "${bevel_args[@]}" --drive-c "$desk")"
    echo $((f + fx)) >>"$work/floor"
    echo $((b + bx)) >>"$work/bevel"
    echo "$fx" >>"$work/floor_x"
    echo "$bx" >>"$work/bevel_x"
    awk -v a=$((b + bx)) -v b=$((f + fx)) 'BEGIN { printf "%.2f\n", (b > 0) ? a / b : 0 }' >>"$work/ratio"
  done
  fm="$(median <"$work/floor")"
  bm="$(median <"$work/bevel")"
  ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
  printf 'scale %-4s floor %6.1f ms  bevel %6.1f ms  ratio %.2f  (X server: floor %s ms bevel %s ms) (runs: %s)\n' \
    "$scale" "$(ms "$fm")" "$(ms "$bm")" \
    "$(awk -v a="$bm" -v b="$fm" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')" \
    "$(ms "$(median <"$work/floor_x")")" "$(ms "$(median <"$work/bevel_x")")" \
    "$(sort -g "$work/ratio" | tr '\n' ' ')"
done
