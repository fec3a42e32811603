#!/usr/bin/env bash
# Side by side under Xvfb, on the default desktop (assets/): the CPU Bevel takes idling against a
# minimal SDL2 program that only waits for events (the floor) and a loop that polls and presents
# every frame; memory and threads; the time from a click's release until the window shows the
# Run dialog (sent through XTEST, so no helper's start-up is counted); and, given the
# bench_present binary, the cost of a present against SDL's own and the length of a fade.
# Usage: window_idle.sh BEVEL [BENCH_PRESENT] [SECONDS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail

bevel="$(realpath "${1:?usage: window_idle.sh BEVEL [BENCH_PRESENT] [SECONDS]}")"
bench_present="${2:-}"
seconds="${3:-20}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
bench_start window_idle Xvfb xdotool c++ sdl2-config

c++ -O2 -o "$work/idle_floor" "$here/tools/idle_floor.cpp" $(sdl2-config --cflags --libs)
c++ -O2 -o "$work/click_latency" "$here/tools/click_latency.cpp" -lX11 -lXtst

bench_xvfb

# A copy of the default desktop, as ./run.sh starts a new user on it.
desk="$work/desktop"
cp -R "$here/assets" "$desk"
[[ -f "$desk/OS.INI" ]] || { echo "window_idle: $desk/OS.INI is missing"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_field() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

# Runs a command for `seconds` after a short settling time: CPU % of one core, RSS, threads.
measure() {  # name command...
  local name="$1"
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 2
  local hz t0 t1
  hz="$(getconf CLK_TCK)"
  t0="$(ticks "$pid")"
  sleep "$seconds"
  t1="$(ticks "$pid")"
  printf '%-28s cpu %6.2f %%   rss %6s kB   threads %s\n' "$name" \
    "$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN {print 100 * (b - a) / hz / s}')" \
    "$(status_field "$pid" VmRSS)" "$(status_field "$pid" Threads)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

echo "== idle, ${seconds} s each (CPU of one core)"
measure "floor (waits for events)" "$work/idle_floor" wait
measure "busy (polls, presents)" "$work/idle_floor" busy
measure "busy, renderer" "$work/idle_floor" busy renderer
(cd "$desk" && measure "bevel, framebuffer" env BEVEL_PRESENT=framebuffer "$bevel" --scale 1 --drive-c "$desk")
(cd "$desk" && measure "bevel, renderer" env BEVEL_PRESENT=renderer "$bevel" --scale 1 --drive-c "$desk")

echo "== release on Run until the dialog shows (ms: median, min, max of 10)"
for present in framebuffer renderer; do
  (cd "$desk" && BEVEL_PRESENT="$present" exec "$bevel" --scale 1 --drive-c "$desk") >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  window="$(bench_bevel_window)"
  sleep 1
  results=()
  for _ in $(seq 10); do
    results+=("$("$work/click_latency" "$window" 20 465 300 230)")
    sleep 0.2
    xdotool mousemove --window "$window" 330 285 click 1  # Cancel
    sleep 0.3
  done
  printf '%s\n' "${results[@]}" | sort -n | awk -v name="$present" '
    { ms[NR] = $1 }
    END { printf "%-12s median %.2f  min %.2f  max %.2f\n", name, ms[int((NR + 1) / 2)], ms[1], ms[NR] }'
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done

if [[ -n "$bench_present" ]]; then
  echo "== present cost (against SDL's own) and fade length"
  "$bench_present" --benchmark_filter='Present|Fade|Convert' 2>/dev/null | grep -E '^BM_'
fi
