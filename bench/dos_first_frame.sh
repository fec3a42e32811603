#!/usr/bin/env bash
# Side by side under Xvfb, in one run: the time from the start of a DOS program's command (OK in
# the Run dialog) until its first frame shows inside Bevel's window, against DOSBox started
# directly with the same settings Bevel's DOSBox got (its floor: DOSBox's own start-up and the
# program's first frame in its own window). The settings are read off the configuration Bevel
# wrote for its first run (a stand-in `dosbox` on PATH copies it, once, before the real one runs);
# the floor gets their [sdl] and [render] sections and its window the same kind of class.
# The program is a mode 13h picture that waits for a key; OK is clicked through XTEST and the
# window's pixel is read until it shows the picture's colour, while DOSBox's memory (RSS) is read
# as the picture shows. Runs alternate, so both see the same load; any wait ends after 20 s.
# Bevel's own figure starts when the command has started (its blank screen shows, after the OK
# button's two frames of feedback); the time from OK is shown too. Prints the medians in
# milliseconds and megabytes, and every run.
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

if [[ "${DOS_FRAME_DISPLAY:-}" != keep ]]; then bench_xvfb; fi

# The default desktop, with the picture on drive C:; DOSBox's own files in a home of the run's.
desk="$work/desk"
mkdir -p "$desk" "$work/home" "$work/tmp" "$work/standin"
cp "$here/assets/"* "$desk/"
sed -i 's/^SCRTIMEOUT=.*/SCRTIMEOUT=/' "$desk/OS.INI"
#   mov ax,13h; int 10h; mov ax,0A000h; mov es,ax; xor di,di
#   mov ax,0101h; mov cx,16000; rep stosw; mov ax,0E0Eh; mov cx,16000; rep stosw
#   xor ax,ax; int 16h; mov ax,3; int 10h; ret
printf '\xb8\x13\x00\xcd\x10\xb8\x00\xa0\x8e\xc0\x31\xff\xb8\x01\x01\xb9\x80\x3e\xf3\xab' >"$desk/PATTERN.COM"
printf '\xb8\x0e\x0e\xb9\x80\x3e\xf3\xab\x31\xc0\xcd\x16\xb8\x03\x00\xcd\x10\xc3' >>"$desk/PATTERN.COM"
export HOME="$work/home" TMPDIR="$work/tmp"
yellow=0xffff55  # the picture's bottom half, which the desktop does not have there
real_dosbox="$(command -v dosbox)"

# Copies the configuration Bevel's DOSBox is given (after -conf), then runs the real one. It goes
# after the first run, so that later runs of Bevel's find the real DOSBox on PATH at once.
cat >"$work/standin/dosbox" <<STANDIN
#!/bin/sh
previous=""
for argument in "\$@"; do
  [ "\$previous" = -conf ] && cp "\$argument" "$work/bevel.conf"
  previous="\$argument"
done
exec "$real_dosbox" "\$@"
STANDIN
chmod +x "$work/standin/dosbox"

timeout_after() { awk -v s="$1" 'BEGIN { exit !(s == "timeout") }'; }
dosbox_pid() { pgrep -f "dosbox -userconf -conf .*$work" | head -1 || true; }
rss_mb() {  # the resident memory of DOSBox, in megabytes, once it shows its picture
  local pid
  pid="$(dosbox_pid)"
  [[ -n "$pid" ]] && awk '$1 == "VmRSS:" { printf "%.1f\n", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null ||
    echo 0
}
dosbox_ended() {
  for _ in $(seq 100); do
    [[ -z "$(dosbox_pid)" ]] && return 0
    sleep 0.05
  done
  echo "dos_first_frame: DOSBox did not end: $(pgrep -af dosbox)" >&2
  exit 1
}

(cd "$desk" && PATH="$work/standin:$PATH" exec "$bevel" --scale 1 --drive-c "$desk") \
  >/dev/null 2>"$work/bevel.err" &
pids+=($!)
window="$(bench_bevel_window $!)"
[[ -n "$window" ]] || { echo "dos_first_frame: no Bevel window"; exit 1; }
sleep 1
# "STARTED WHOLE RSS": milliseconds from OK until the command's blank screen showed (where the
# dialog stood) and until the picture did, and DOSBox's RSS then.
bevel_run() {
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.5
  xdotool type --delay 20 "pattern.com"
  local times
  times="$("$work/click_latency" "$window" 243 285 320 380 "$yellow" 20 300 230 0x000000 ||
    echo timeout)"
  if timeout_after "$times"; then echo timeout; return; fi
  echo "$times $(rss_mb)"
  sleep 0.3  # the keyboard reaches DOSBox within a few milliseconds of its window showing
  xdotool key space
  dosbox_ended
  sleep 0.5
}
bevel_run >/dev/null  # also gets Bevel's configuration, and reads DOSBox's files from disk once
rm -f "$work/standin/dosbox"
[[ -s "$work/bevel.conf" ]] || { echo "dos_first_frame: Bevel's DOSBox configuration was not seen"; exit 1; }

# The floor's configuration: Bevel's [sdl] and [render] sections, its own start-up lines, and
# DOSBox's banner emptied as Bevel empties it.
printf ':SHELL_STARTUP_BEGIN\n.\n:SHELL_STARTUP_CGA\n.\n:SHELL_STARTUP_HERC\n.\n' >"$work/quiet.lng"
printf ':SHELL_STARTUP_DEBUG\n.\n:SHELL_STARTUP_END\n.\n' >>"$work/quiet.lng"
{
  echo "[dosbox]"
  echo "language=$work/quiet.lng"
  awk '/^\[/ { keep = ($0 == "[sdl]" || $0 == "[render]") } keep' "$work/bevel.conf"
  printf '[autoexec]\n@echo off\nmount c "%s" > nul\nc:\nPATTERN.COM\nexit\n' "$desk"
} >"$work/floor.conf"
# "WHOLE RSS": milliseconds from the exec until the picture showed, and DOSBox's RSS then.
floor_run() {
  local whole
  whole="$("$work/first_frame" "bevel-floor PATTERN.COM" 320 380 "$yellow" env \
    "SDL_VIDEO_X11_WMCLASS=bevel-floor PATTERN.COM" "$real_dosbox" -userconf -conf \
    "$work/floor.conf" 2>"$work/floor.err" || echo timeout)"
  if timeout_after "$whole"; then echo timeout; else echo "$whole $(rss_mb)"; fi
  local id
  id="$(xdotool search --classname '^bevel-floor PATTERN.COM$' 2>/dev/null | head -1 || true)"
  if [[ -n "$id" ]]; then xdotool windowfocus "$id" key space 2>/dev/null || true; fi
  dosbox_ended
}
floor_run >/dev/null

: >"$work/bevel" >"$work/floor"
for _ in $(seq "$runs"); do
  bevel_run >>"$work/bevel"
  floor_run >>"$work/floor"
done
if grep -q timeout "$work/bevel" "$work/floor"; then
  echo "dos_first_frame: a run showed no picture within 20 s: Bevel $(tr "\n" , <"$work/bevel") floor $(tr "\n" , <"$work/floor")" >&2
  exit 1
fi
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Bevel's share from the command's start is each run's whole time less its start.
since_start="$(awk '{ printf "%.2f\n", $2 - $1 }' "$work/bevel" | median)"
from_ok="$(cut -d' ' -f2 "$work/bevel" | median)"
started="$(cut -d' ' -f1 "$work/bevel" | median)"
bevel_rss="$(cut -d' ' -f3 "$work/bevel" | median)"
floor_ms="$(cut -d' ' -f1 "$work/floor" | median)"
floor_rss="$(cut -d' ' -f2 "$work/floor" | median)"
output="$(sed -n 's/^output=//p' "$work/bevel.conf")"
echo "DOSBox's output: ${output:-as its own configuration sets it}"
echo "command start to the DOS program's first frame in Bevel's window: $since_start ms"
echo "dosbox started directly, to its first frame:                      $floor_ms ms"
awk -v a="$since_start" -v b="$floor_ms" 'BEGIN { printf "ratio: %.2f\n", a / b }'
echo "OK to the first frame: $from_ok ms, of which OK until the command started: $started ms"
echo "DOSBox's memory as its picture shows: in Bevel's window $bevel_rss MB, directly $floor_rss MB"
echo "runs (started whole rss): $(tr '\n' ',' <"$work/bevel")"
echo "floor runs (whole rss):   $(tr '\n' ',' <"$work/floor")"
