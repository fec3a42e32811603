#!/usr/bin/env bash
# Side by side under Xvfb, in one run: the time from OK in the Run dialog until the first frame
# of a DOS program shows inside Bevel's window, against DOSBox started directly with the same
# settings (its floor: DOSBox's own start-up and the program's first frame in its own window).
# The program is a mode 13h picture that waits for a key; OK is clicked through XTEST and the
# window's pixel is read until it shows the picture's colour. Runs alternate, so both see the
# same load. Prints the medians in milliseconds and their ratio. Bevel's figure holds the OK
# button's feedback, two frames of the button pressed, before the command starts.
# Usage: dos_first_frame.sh BEVEL [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail

bevel="$(realpath "${1:?usage: dos_first_frame.sh BEVEL [RUNS]}")"
runs="${2:-5}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
bench_start dos_first_frame Xvfb xdotool c++ dosbox

c++ -O2 -o "$work/click_latency" "$here/tools/click_latency.cpp" -lX11 -lXtst
c++ -O2 -o "$work/first_frame" "$here/tools/first_frame.cpp" -lX11

bench_xvfb

# The default desktop, with the picture on drive C:; DOSBox's own files in a home of the run's.
desk="$work/desk"
mkdir -p "$desk" "$work/home" "$work/tmp"
cp "$here/assets/"* "$desk/"
#   mov ax,13h; int 10h; mov ax,0A000h; mov es,ax; xor di,di
#   mov ax,0101h; mov cx,16000; rep stosw; mov ax,0E0Eh; mov cx,16000; rep stosw
#   xor ax,ax; int 16h; mov ax,3; int 10h; ret
printf '\xb8\x13\x00\xcd\x10\xb8\x00\xa0\x8e\xc0\x31\xff\xb8\x01\x01\xb9\x80\x3e\xf3\xab' >"$desk/PATTERN.COM"
printf '\xb8\x0e\x0e\xb9\x80\x3e\xf3\xab\x31\xc0\xcd\x16\xb8\x03\x00\xcd\x10\xc3' >>"$desk/PATTERN.COM"
export HOME="$work/home" TMPDIR="$work/tmp"
yellow=0xffff55  # the picture's bottom half, which the desktop does not have there

# The floor's configuration: what Bevel gives DOSBox for a 640 x 480 area.
printf ':SHELL_STARTUP_BEGIN\n.\n:SHELL_STARTUP_END\n.\n' >"$work/quiet.lng"
cat >"$work/floor.conf" <<CONF
[dosbox]
language=$work/quiet.lng
[sdl]
fullscreen=false
output=surface
[render]
scaler=normal2x
aspect=true
[autoexec]
@echo off
mount c "$desk" > nul
c:
PATTERN.COM
exit
CONF

dosbox_ended() {
  for _ in $(seq 100); do
    pgrep -f "^dosbox .*$work" >/dev/null || return 0
    sleep 0.05
  done
  echo "dos_first_frame: DOSBox did not end: $(pgrep -af "^dosbox")" >&2
  exit 1
}
floor_run() {
  "$work/first_frame" bevel-floor 320 380 "$yellow" env SDL_VIDEO_X11_WMCLASS=bevel-floor \
    dosbox -userconf -conf "$work/floor.conf" 2>"$work/floor.err"
  local id
  id="$(xdotool search --classname '^bevel-floor$' 2>/dev/null | head -1 || true)"
  if [[ -n "$id" ]]; then xdotool windowfocus "$id" key space 2>/dev/null || true; fi
  dosbox_ended
}
floor_run >/dev/null  # DOSBox writes the user's configuration on its first start

(cd "$desk" && exec "$bevel" --scale 1 --drive-c "$desk") >/dev/null 2>"$work/bevel.err" &
pids+=($!)
window="$(bench_bevel_window)"
[[ -n "$window" ]] || { echo "dos_first_frame: no Bevel window"; exit 1; }
sleep 1
bevel_run() {
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.5
  xdotool type --delay 20 "pattern.com"
  # The command's blank screen (black where the dialog stood) tells when the command started.
  "$work/click_latency" "$window" 243 285 320 380 "$yellow" 20 300 230 0x000000
  sleep 0.3  # the keyboard reaches DOSBox within a few milliseconds of its window showing
  xdotool key space
  dosbox_ended
  sleep 0.5
}

bevel_ms=() started_ms=() floor_ms=()
for _ in $(seq "$runs"); do
  read -r started whole <<<"$(bevel_run)"
  bevel_ms+=("$whole")
  started_ms+=("$started")
  floor_ms+=("$(floor_run)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
b="$(median "${bevel_ms[@]}")"
f="$(median "${floor_ms[@]}")"
s="$(median "${started_ms[@]}")"
echo "OK to the DOS program's first frame in Bevel's window: $b ms (runs: ${bevel_ms[*]})"
echo "dosbox started directly, to its first frame:            $f ms (runs: ${floor_ms[*]})"
echo "  of which OK until the command started (its blank screen): $s ms (runs: ${started_ms[*]})"
awk -v a="$b" -v b="$f" 'BEGIN { printf "ratio: %.2f\n", a / b }'
