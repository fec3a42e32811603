#!/usr/bin/env bash
# Bevel beside its floors: each figure next to the reference it is held against, both measured
# in this same run, and their ratio. Medians of RUNS runs (default 5). Bevel and its floor take
# turns: in the command rows each run of a floor is followed by Bevel's, in the benchmarks every
# step of Bevel's by one of its floor's, so both see the same load. Where a figure is a
# difference (the output path alone, without start-up), it is the median of the runs' own
# differences; every ratio is of the two figures its row shows. Builds the release preset first; the window rows run under their own Xvfb (skipped
# where it is missing), `cat` against st (stterm) where it is installed. A failed run makes its
# row say so; a benchmark that failed is named under the table.
# Usage: bench/compare.sh [RUNS]
set -euo pipefail
export LC_ALL=C.UTF-8  # the table pads by characters, not bytes

here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: bench/compare.sh [RUNS]"; exit 2; }
for tool in c++ jq awk; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

echo "building the release preset..." >&2
cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target bevel bevel-saver bench_machine bench_desktop \
  bench_present bench_dos_program >/dev/null
bin="$here/build/release"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -o "$work/bare_pty" "$here/tools/bare_pty.cpp" -lutil
notes="$work/notes"
: >"$notes"

window=false
if command -v Xvfb >/dev/null; then
  for n in $(seq 150 199); do
    [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]] && { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  # Ready once a client can talk to it, not merely once its socket is there.
  for _ in $(seq 100); do
    if [[ -e "/tmp/.X11-unix/X${display#:}" ]] &&
      { ! command -v xdotool >/dev/null || xdotool getmouselocation >/dev/null 2>&1; }; then
      window=true
      break
    fi
    sleep 0.1
  done
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "" }'; }

# Seconds one run of a command takes, wall clock, into the file FILE; a run that ends other than
# with status OK leaves "failed" there instead.  Usage: timed FILE OK command...
timed() {
  local file="$1" ok="$2" start end status=0
  shift 2
  start="$(date +%s%N)"
  "$@" >/dev/null 2>&1 || status=$?
  end="$(date +%s%N)"
  if [[ "$status" != "$ok" ]]; then
    echo failed >>"$file"
    echo "a run of '$*' ended with status $status" >>"$notes"
  else
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }' >>"$file"
  fi
}
# The median of a file of runs, or "failed" if one of them failed.
median_of() {
  [[ -f "$1" ]] || return 0
  if grep -q failed "$1"; then echo failed; else median <"$1"; fi
}
# Per run, A - B of two files of runs; their median.
median_difference() {
  for f in "$@"; do grep -q failed "$f" 2>/dev/null && { echo failed; return; }; done
  paste "$1" "$2" | awk '{ printf "%.4f\n", $1 - $2 }' | median
}

# The default desktop with command lines added to its OS.INI; prints the folder.
desktop_with() {
  local folder="$work/desk$RANDOM$RANDOM"
  mkdir -p "$folder"
  cp "$here/assets/"* "$folder/"
  printf '%s\n' "$@" >>"$folder/OS.INI"
  echo "$folder"
}

echo "measuring command output..." >&2
command=(seq 1 200000)
headless_desk="$(desktop_with "DOS=${command[*]}")"
# The shell has no exit of its own: a second command line ends Bevel once the first is done.
window_desk="$(desktop_with "DOS=${command[*]}" 'DOS=kill $PPID')"
empty_desk="$(desktop_with 'DOS=kill $PPID')"
text="$work/5MB.txt"
head -c 3700000 /dev/urandom | base64 -w 99 >"$text"  # 100-byte lines, 5 MB in all
cat_desk="$(desktop_with "DOS=cat $text" 'DOS=kill $PPID')"
st=""
command -v st >/dev/null && st=st
[[ -z "$st" ]] && command -v stterm >/dev/null && st=stterm
for _ in $(seq "$runs"); do
  timed "$work/pty" 0 "$work/bare_pty" "${command[@]}"
  (cd "$headless_desk" && timed "$work/headless" 0 "$bin/bevel" --headless --drive-c .)
  if $window; then
    (cd "$window_desk" && timed "$work/window" 143 "$bin/bevel" --scale 1 --drive-c .)
    (cd "$empty_desk" && timed "$work/empty" 143 "$bin/bevel" --scale 1 --drive-c .)
    if [[ -n "$st" ]]; then
      timed "$work/st_cat" 0 "$st" -e cat "$text"
      timed "$work/st_empty" 0 "$st" -e true
      (cd "$cat_desk" && timed "$work/cat" 143 "$bin/bevel" --scale 1 --drive-c .)
    fi
  fi
done
pty_s="$(median_of "$work/pty")"
headless_s="$(median_of "$work/headless")"
window_s="$(median_of "$work/window")"
empty_s="$(median_of "$work/empty")"
window_output_s=""
if $window; then
  window_output_s="$(median_difference "$work/window" "$work/empty")"
  # The bare pty has nothing to open, so its whole run is its output path.
fi
cat_s="" st_cat_s=""
if $window && [[ -n "$st" ]]; then
  cat_s="$(median_difference "$work/cat" "$work/empty")"
  st_cat_s="$(median_difference "$work/st_cat" "$work/st_empty")"
fi

echo "measuring start-up..." >&2
printf 'wait 0\n' >"$work/wait0.txt"
# 100 icons, the default desktop's own pictures over and over on a 10 x 10 grid, against none.
icons_desk="$(desktop_with)"
none_desk="$(desktop_with)"
rm -f "$none_desk/Desk.ini"
awk 'NR % 6 == 1 { print }' "$here/assets/Desk.ini" >"$work/pictures"
awk -v n=100 'BEGIN { while ((getline line < ARGV[1]) > 0) p[c++] = line; ARGV[1] = ""
  for (i = 0; i < n; ++i) printf "%s\n%d\n%d\ntrue\n\"Icon %d\"\n%s", p[i % c], 24 + (i % 10) * 60,
    16 + int(i / 10) * 42, i, i + 1 < n ? "\n" : "" }' "$work/pictures" >"$icons_desk/Desk.ini"
for _ in $(seq "$runs"); do
  (cd "$here/assets" &&
    timed "$work/wait0" 0 "$bin/bevel" --headless --drive-c . --script "$work/wait0.txt")
  (cd "$none_desk" &&
    timed "$work/no_icons" 0 "$bin/bevel" --headless --drive-c . --script "$work/wait0.txt")
  (cd "$icons_desk" &&
    timed "$work/icons" 0 "$bin/bevel" --headless --drive-c . --script "$work/wait0.txt")
  timed "$work/pty_true" 0 "$work/bare_pty" /bin/true
done
pty_true_s="$(median_of "$work/pty_true")"
wait0_s="$(median_of "$work/wait0")"
no_icons_s="$(median_of "$work/no_icons")"
icons_s="$(median_of "$work/icons")"
libraries="$(cd "$here/assets" && LD_DEBUG=files "$bin/bevel" --headless --drive-c . \
  --script "$work/wait0.txt" 2>&1 >/dev/null | grep -c 'calling init:' || true)"

dos_s="" dosbox_s=""
if $window && command -v dosbox >/dev/null && command -v xdotool >/dev/null; then
  echo "measuring a DOS program's first frame..." >&2
  # Its own Xvfb, so it does not meet the one above.
  (DISPLAY="" "$here/bench/dos_first_frame.sh" "$bin/bevel" "$runs" >"$work/dos.txt" 2>/dev/null) ||
    echo "dos_first_frame.sh failed" >>"$notes"
  dos_s="$(sed -n 's/^OK to .*: \([0-9.]*\) ms .*/\1/p' "$work/dos.txt" | awk '{ print $1 / 1000 }')"
  dosbox_s="$(sed -n 's/^dosbox started directly.*: *\([0-9.]*\) ms .*/\1/p' "$work/dos.txt" |
    awk '{ print $1 / 1000 }')"
fi

pointer_out=""
if $window && command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
  echo "measuring a moving pointer..." >&2
  pointer_out="$(POINTER_DISPLAY=keep "$here/bench/pointer_motion.sh" "$bin/bevel" "$runs" \
    2>>"$notes" || echo "pointer_motion.sh failed" >>"$notes")"
fi

echo "running the benchmarks..." >&2
bench() {  # program filter output
  local status=0
  "$bin/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$3" --benchmark_out_format=json \
    >/dev/null 2>&1 || status=$?
  [[ "$status" == 0 ]] || echo "$1 ($2) ended with status $status: its rows show —" >>"$notes"
}
bench bench_machine 'BM_SaveAndPutRunDialogBlock' "$work/machine.json"
bench bench_desktop 'BM_StartDesktop' "$work/desktop.json"
bench bench_dos_program 'BM_BevelShareToDosBoxStart' "$work/dos.json"
if $window; then bench bench_present 'BM_Present' "$work/present.json"; fi

# A field of a benchmark's median (of its one run when RUNS is 1): file, run name, field. A file
# a failed benchmark left unfinished gives nothing.
field() {
  [[ -f "$1" ]] || return 0
  jq -r --arg name "$2" --arg f "$3" \
    '[.benchmarks[] | select(.run_name == $name)] |
     (map(select(.aggregate_name == "median")) + map(select(.run_type == "iteration"))) |
     .[0][$f] // empty' "$1" 2>/dev/null | head -1 || true
}

# Pads to a width in characters (printf would count bytes, and the table has µ, × and ≤).
pad() { printf '%s%*s' "$1" $(($2 - ${#1})) ''; }
line() {  # five cells
  printf '| %s | %s | %s | %s | %s |\n' "$(pad "$1" 46)" "$(pad "$2" 10)" "$(pad "$3" 45)" \
    "$(pad "$4" 5)" "$(pad "$5" 8)"
}
row() {  # what, bevel, floor's name, floor, ratio, goal
  line "$1" "$2" "$3${4:+ $4}" "$5" "$6"
}
number() { [[ -n "$1" && "$1" != failed ]]; }
ratio() { number "$1" && number "$2" && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' || echo "—"; }
fixed() { number "$1" && awk -v r="$1" 'BEGIN { printf "%.2f", r }' || echo "—"; }
ms() {
  [[ "$1" == failed ]] && { echo failed; return; }
  number "$1" && awk -v s="$1" 'BEGIN { printf (s < 0.02 ? "%.1f ms" : "%.0f ms"), s * 1000 }' ||
    echo "—"
}
ms1() { number "$1" && awk -v m="$1" 'BEGIN { printf "%.2f ms", m }' || echo "—"; }
us() { number "$1" && awk -v u="$1" 'BEGIN { printf (u < 100 ? "%.1f µs" : "%.0f µs"), u }' || echo "—"; }

block_us="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time real_time)"
memcpy_us="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time memcpy_us)"
block_ratio="$(field "$work/machine.json" BM_SaveAndPutRunDialogBlock/manual_time per_memcpy)"
build_us="$(field "$work/desktop.json" BM_StartDesktopBuild/manual_time real_time)"
fill_us="$(field "$work/desktop.json" BM_StartDesktopBuild/manual_time fill_us)"
hundred_us="$(field "$work/desktop.json" BM_StartDesktopHundredIcons/manual_time real_time)"
hundred_floor_us="$(field "$work/desktop.json" BM_StartDesktopHundredIcons/manual_time no_icons_us)"
hundred_ratio="$(field "$work/desktop.json" BM_StartDesktopHundredIcons/manual_time per_floor)"
dos_share_ms="$(field "$work/dos.json" BM_BevelShareToDosBoxStart/manual_time round_trip_ms)"
whole_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' real_time)"
frame_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' floor_us)"
whole_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' per_floor)"
pointer_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' real_time)"
band_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' floor_us)"
pointer_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' per_floor)"
# From pointer_motion.sh: "scale S floor F ms bevel B ms ratio R (runs: ...)".
motion() {  # scale field(floor|bevel|ratio)
  awk -v s="$1" -v f="$2" '$1 == "scale" && $2 == s {
    for (i = 3; i < NF; ++i) if ($i == f) { print $(i + 1); exit } }' <<<"$pointer_out"
}

echo
echo "Medians of $runs runs on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
echo
line "What" "Bevel" "Floor, same run" "Ratio" "Goal"
line "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..45})" \
  "-----" "--------"
row "\`${command[*]}\` as a command, headless ¹" "$(ms "$headless_s")" "through a bare pty:" \
  "$(ms "$pty_s")" "$(ratio "$headless_s" "$pty_s")" "≤ 1.5"
row "the same in the window, its output alone ²" "$(ms "$window_output_s")" "through a bare pty:" \
  "$(ms "$pty_s")" "$(ratio "$window_output_s" "$pty_s")" "≤ 1.7"
row "  the whole run in the window" "$(ms "$window_s")" "the window with no output:" \
  "$(ms "$empty_s")" "—" ""
row "\`cat\` of 5 MB in the window, output alone ²" "$(ms "$cat_s")" "${st:-st (not installed)}, output alone:" \
  "$(ms "$st_cat_s")" "$(ratio "$cat_s" "$st_cat_s")" "≤ 1.1"
row "326 × 131 block save + put" "$(us "$block_us")" "memcpy of the rows out and back:" \
  "$(us "$memcpy_us")" "$(fixed "$block_ratio")" "≤ 3"
row "desktop build (StartDesktop, default)" "$(us "$build_us")" "one screen fill:" \
  "$(us "$fill_us")" "$(ratio "$build_us" "$fill_us")" "≤ 600 µs"
row "desktop build with 100 icons" "$(us "$hundred_us")" "the build with none:" \
  "$(us "$hundred_floor_us")" "$(fixed "$hundred_ratio")" ""
row "headless start to \`wait 0\`, 100 icons" "$(ms "$icons_s")" "the same with no icons:" \
  "$(ms "$no_icons_s")" "$(ratio "$icons_s" "$no_icons_s")" "≤ 1.3"
row "whole-frame present, scale 1" "$(us "$whole_us")" "SDL showing a new frame:" \
  "$(us "$frame_floor_us")" "$(fixed "$whole_ratio")" "≤ 1.1"
row "pointer-only present" "$(us "$pointer_us")" "SDL drawing the pointer in its band:" \
  "$(us "$band_floor_us")" "$(fixed "$pointer_ratio")" "≤ 1.1"
for scale in 1 2 full; do
  what="moving pointer, CPU, scale $scale ³"
  [[ "$scale" == full ]] && what="moving pointer, CPU, full screen ³"
  row "$what" "$(ms1 "$(motion "$scale" bevel)")" "a minimal SDL program drawing one:" \
    "$(ms1 "$(motion "$scale" floor)")" "$(fixed "$(motion "$scale" ratio)")" "≤ 1.2"
done
pty_true_ms="$(number "$pty_true_s" && awk -v s="$pty_true_s" 'BEGIN { print s * 1000 }' || true)"
row "a DOS program's run, Bevel's share ⁴" "$(ms1 "$dos_share_ms")" "a bare pty running the stand-in:" \
  "$(ms1 "$pty_true_ms")" "$(ratio "$dos_share_ms" "$pty_true_ms")" "≤ 2 ms"
row "OK to a DOS program's first frame ⁵" "$(ms "$dos_s")" "dosbox started directly:" \
  "$(ms "$dosbox_s")" "$(ratio "$dos_s" "$dosbox_s")" "—"
row "headless \`wait 0\` (start to exit)" "$(ms "$wait0_s")" "(libraries initialised:" \
  "$libraries)" "—" "—"
echo
echo "¹ The headless host draws only when the run ends, so this is the terminal's parsing and cells."
echo "² The run less a run of the same window with no output (its opening and closing), beside"
echo "  the same for the floor (the median of each run's difference); the ratio is of the two shown."
echo "³ CPU while the pointer moves over the window 250 times a second for 3 s (bench/pointer_motion.sh)."
echo "⁴ From Run to the end of a DOS program's run with a stand-in DOSBox that exits at once."
echo "⁵ Bevel's figure holds the OK button's feedback, pressed until the next second of the clock"
echo "  begins (0 to 1 s), before the command starts."
if [[ -s "$notes" ]]; then
  echo
  sed 's/^/Note: /' "$notes"
fi
