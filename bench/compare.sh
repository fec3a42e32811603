#!/usr/bin/env bash
# Bevel beside its floors: each figure next to the reference it is held against, both measured
# in this same run, and their ratio. Medians of RUNS runs (default 5); in the benchmarks every
# step of Bevel's is followed by one of its floor's, so both see the same load. Builds the release preset
# first; the window rows run under their own Xvfb (skipped where it is missing).
# Usage: bench/compare.sh [RUNS]
set -euo pipefail
export LC_ALL=C.UTF-8  # the table pads by characters, not bytes

here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
for tool in c++ jq awk; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

echo "building the release preset..." >&2
cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target bevel bevel-saver bench_machine bench_desktop \
  bench_present >/dev/null
bin="$here/build/release"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -o "$work/bare_pty" "$here/tools/bare_pty.cpp" -lutil

window=false
if command -v Xvfb >/dev/null; then
  for n in $(seq 150 199); do
    [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]] && { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && { window=true; break; }
    sleep 0.1
  done
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "" }'; }

# Seconds one run of a command takes, wall clock.
seconds() {
  local start end
  start="$(date +%s%N)"
  "$@" >/dev/null 2>&1 || true
  end="$(date +%s%N)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median_seconds() {
  for _ in $(seq "$runs"); do seconds "$@"; done | median
}

# The default desktop with command lines added to its OS.INI; prints the folder.
desktop_with() {
  local folder="$work/desk$RANDOM"
  mkdir -p "$folder"
  cp "$here/assets/"* "$folder/"
  printf '%s\n' "$@" >>"$folder/OS.INI"
  echo "$folder"
}

echo "measuring command output..." >&2
command=(seq 1 200000)
pty_s="$(median_seconds "$work/bare_pty" "${command[@]}")"
headless_desk="$(desktop_with "DOS=${command[*]}")"
headless_s="$(cd "$headless_desk" && median_seconds "$bin/bevel" --headless --drive-c .)"
window_s=""
empty_s=""
pty_and_empty_s=""
if $window; then
  # The shell has no exit of its own: a second command line ends Bevel once the first is done.
  window_desk="$(desktop_with "DOS=${command[*]}" 'DOS=kill $PPID')"
  window_s="$(cd "$window_desk" && median_seconds "$bin/bevel" --scale 1 --drive-c .)"
  # The window's own start-up and close, which the row above includes, with no output at all.
  empty_desk="$(desktop_with 'DOS=kill $PPID')"
  empty_s="$(cd "$empty_desk" && median_seconds "$bin/bevel" --scale 1 --drive-c .)"
  pty_and_empty_s="$(awk -v a="$pty_s" -v b="$empty_s" 'BEGIN { printf "%.4f", a + b }')"
fi

echo "measuring start-up..." >&2
printf 'wait 0\n' >"$work/wait0.txt"
wait0_s="$(cd "$here/assets" && median_seconds "$bin/bevel" --headless --drive-c . --script "$work/wait0.txt")"
libraries="$(cd "$here/assets" && LD_DEBUG=files "$bin/bevel" --headless --drive-c . \
  --script "$work/wait0.txt" 2>&1 >/dev/null | grep -c 'calling init:' || true)"

dos_s="" dosbox_s=""
if $window && command -v dosbox >/dev/null && command -v xdotool >/dev/null; then
  echo "measuring a DOS program's first frame..." >&2
  # Its own Xvfb, so it does not meet the one above.
  (DISPLAY="" "$here/bench/dos_first_frame.sh" "$bin/bevel" "$runs" >"$work/dos.txt" 2>/dev/null) || true
  dos_s="$(sed -n 's/^OK to .*: \([0-9.]*\) ms .*/\1/p' "$work/dos.txt" | awk '{ print $1 / 1000 }')"
  dosbox_s="$(sed -n 's/^dosbox started directly.*: *\([0-9.]*\) ms .*/\1/p' "$work/dos.txt" |
    awk '{ print $1 / 1000 }')"
fi

echo "running the benchmarks..." >&2
bench() {  # program filter output
  "$bin/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$3" --benchmark_out_format=json \
    >/dev/null 2>&1 || true
}
bench bench_machine 'BM_SaveAndPutRunDialogBlock' "$work/machine.json"
bench bench_desktop 'BM_StartDesktopBuild' "$work/desktop.json"
$window && bench bench_present 'BM_Present' "$work/present.json"

# A field of a benchmark's median: file, run name, field.
field() {
  [[ -f "$1" ]] || return 0
  jq -r --arg name "$2" --arg f "$3" \
    '.benchmarks[] | select(.run_name == $name and .aggregate_name == "median") | .[$f] // empty' \
    "$1" | head -1
}

# Pads to a width in characters (printf would count bytes, and the table has µ, × and ≤).
pad() { printf '%s%*s' "$1" $(($2 - ${#1})) ''; }
line() {  # five cells
  printf '| %s | %s | %s | %s | %s |\n' "$(pad "$1" 38)" "$(pad "$2" 10)" "$(pad "$3" 40)" \
    "$(pad "$4" 5)" "$(pad "$5" 8)"
}
row() {  # what, bevel, floor's name, floor, ratio, goal
  line "$1" "$2" "$3${4:+ $4}" "$5" "$6"
}
ratio() { [[ -n "$1" && -n "$2" ]] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' || echo "—"; }
fixed() { [[ -n "$1" ]] && awk -v r="$1" 'BEGIN { printf "%.2f", r }' || echo "—"; }
ms() { [[ -n "$1" ]] && awk -v s="$1" 'BEGIN { printf "%.0f ms", s * 1000 }' || echo "—"; }
us() { [[ -n "$1" ]] && awk -v u="$1" 'BEGIN { printf (u < 100 ? "%.1f µs" : "%.0f µs"), u }' || echo "—"; }

block_us="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time real_time)"
memcpy_us="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time memcpy_us)"
block_ratio="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time per_memcpy)"
build_us="$(field "$work/desktop.json" BM_StartDesktopBuild/manual_time real_time)"
fill_us="$(field "$work/desktop.json" BM_StartDesktopBuild/manual_time fill_us)"
whole_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' real_time)"
frame_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' floor_us)"
whole_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' per_floor)"
update_floor_us="$(field "$work/present.json" 'BM_PresentFloor/what:2/manual_time' real_time)"
pointer_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' real_time)"
band_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' floor_us)"
pointer_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' per_floor)"

echo
echo "Medians of $runs runs on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
echo
line "What" "Bevel" "Floor, same run" "Ratio" "Goal"
line "$(printf -- '-%.0s' {1..38})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..40})" \
  "-----" "--------"
row "\`${command[*]}\` as a command, headless" "$(ms "$headless_s")" "through a bare pty:" \
  "$(ms "$pty_s")" "$(ratio "$headless_s" "$pty_s")" "≤ 1.5"
row "the same in the window" "$(ms "$window_s")" "through a bare pty:" "$(ms "$pty_s")" \
  "$(ratio "$window_s" "$pty_s")" "≤ 1.7"
row "  of which opening and closing it" "$(ms "$empty_s")" "bare pty, then the window alone:" \
  "$(ms "$pty_and_empty_s")" "$(ratio "$window_s" "$pty_and_empty_s")" ""
row "326 × 131 block save + put" "$(us "$block_us")" "memcpy of the rows out and back:" \
  "$(us "$memcpy_us")" "$(fixed "$block_ratio")" "≤ 3"
row "desktop build (StartDesktop, default)" "$(us "$build_us")" "one screen fill:" \
  "$(us "$fill_us")" "$(ratio "$build_us" "$fill_us")" "≤ 600 µs"
row "whole-frame present, scale 1" "$(us "$whole_us")" "SDL showing a new frame:" \
  "$(us "$frame_floor_us")" "$(fixed "$whole_ratio")" "≤ 1.1"
row "" "" "SDL's update alone:" "$(us "$update_floor_us")" \
  "$(ratio "$whole_us" "$update_floor_us")" ""
row "pointer-only present" "$(us "$pointer_us")" "SDL updating the same band:" \
  "$(us "$band_floor_us")" "$(fixed "$pointer_ratio")" "≤ 1.1"
row "OK to a DOS program's first frame" "$(ms "$dos_s")" "dosbox started directly:" \
  "$(ms "$dosbox_s")" "$(ratio "$dos_s" "$dosbox_s")" "—"
row "headless \`wait 0\` (start to exit)" "$(ms "$wait0_s")" "(libraries initialised:" \
  "$libraries)" "—" "—"
echo
echo "A DOS program's first frame: Bevel's figure holds the OK button's feedback, pressed until the"
echo "next second of the clock begins (0 to 1 s), before the command starts."
