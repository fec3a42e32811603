#!/usr/bin/env bash
# Under Xvfb: the time from Enter in the full desktop's Run dialog, and from the release of its OK
# button, until the command's own screen shows in Bevel's window (the text screen, cleared, which
# the command runs on from its start). The key and the click go through XTEST; the window's pixel
# at (300, 230), inside the dialog, is read until it turns black. Runs alternate between the two.
# Prints the medians in milliseconds.
# Usage: command_start.sh BEVEL [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail

bevel="$(realpath "${1:?usage: command_start.sh BEVEL [RUNS]}")"
runs="${2:-7}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
bench_start command_start Xvfb xdotool c++

c++ -O2 -o "$work/click_latency" "$here/tools/click_latency.cpp" -lX11 -lXtst
c++ -O2 -o "$work/key_latency" "$here/tools/key_latency.cpp" -lX11 -lXtst

bench_xvfb

# A copy of the default desktop, the full one; its screen saver kept away.
desk="$work/desk"
mkdir -p "$desk" "$work/home"
cp -R "$here/assets/." "$desk/"
sed -i 's/^SCRTIMEOUT=.*/SCRTIMEOUT=/' "$desk/OS.INI"
export HOME="$work/home"

(cd "$desk" && exec "$bevel" --scale 1 --drive-c "$desk") >/dev/null 2>"$work/bevel.err" &
pids+=($!)
window="$(bench_bevel_window)"
[[ -n "$window" ]] || { echo "command_start: no Bevel window"; exit 1; }
sleep 1

open_run() {
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.4
  xdotool type --delay 10 "sleep 0.5"
  sleep 0.2
}
back_on_the_desktop() { sleep 1.5; }

enter_ms=() ok_ms=()
for _ in $(seq "$runs"); do
  open_run
  enter_ms+=("$("$work/key_latency" "$window" Return 300 230 0x000000)")
  back_on_the_desktop
  open_run
  ok_ms+=("$("$work/click_latency" "$window" 243 285 300 230 0x000000)")
  back_on_the_desktop
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "Enter to the command's screen: $(median "${enter_ms[@]}") ms (runs: ${enter_ms[*]})"
echo "OK to the command's screen:    $(median "${ok_ms[@]}") ms (runs: ${ok_ms[*]})"
