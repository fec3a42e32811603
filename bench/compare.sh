#!/usr/bin/env bash
# Bevel beside its floors: each figure next to the reference it is held against, both measured
# in this same run with the same settings, and their ratio. Medians of RUNS runs (default 5).
# Bevel and its floor take turns: in the command rows each run of a floor is followed by Bevel's,
# in the benchmarks every step of Bevel's by one of its floor's, so both see the same load. Where
# a figure is a difference (the output path alone, without start-up), it is the median of the
# runs' own differences; every ratio is of the two figures its row shows. A window's figure runs
# to its last frame (a line's output ends by painting the screen red, and the time is taken when
# the window shows it). Builds the release preset first; the window rows run under their own Xvfb
# (skipped where it is missing), the terminal rows against st (stterm) where it is installed.
# Every run has a time-out; a failed or timed-out run makes its row say so, and a script or
# benchmark that failed is named under the table.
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
cmake --build "$here/build/release" --target bevel bevel-saver bevel-command bench_machine \
  bench_desktop bench_present bench_dos_program bench_command >/dev/null
if cmake --build "$here/build/release" --target help | grep -q bevel-gl-renderer; then
  cmake --build "$here/build/release" --target bevel-gl-renderer >/dev/null
fi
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
# with status OK (or is still running after 120 s) leaves "failed" there instead.
# Usage: timed FILE OK command...
timed() {
  local file="$1" ok="$2" start end status=0
  shift 2
  start="$(date +%s%N)"
  timeout -k 5 120 "$@" >/dev/null 2>&1 || status=$?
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
# Headless, from the Run dialog as a user starts it (then past "Press any key"), against the same
# command on a bare pseudo-terminal; both less a run of a command that prints nothing.
command=(seq 1 200000)
printf 'click 20 465\ntype %s\nkey enter\nkey space\n' "${command[*]}" >"$work/run_seq.txt"
printf 'click 20 465\ntype true\nkey enter\nkey space\n' >"$work/run_true.txt"
for _ in $(seq "$runs"); do
  timed "$work/pty" 0 "$work/bare_pty" "${command[@]}"
  timed "$work/pty_none" 0 "$work/bare_pty" true
  (cd "$here/assets" &&
    timed "$work/headless" 0 "$bin/bevel" --headless --drive-c . --script "$work/run_seq.txt")
  (cd "$here/assets" &&
    timed "$work/headless_none" 0 "$bin/bevel" --headless --drive-c . --script "$work/run_true.txt")
done
headless_s="$(median_difference "$work/headless" "$work/headless_none")"
pty_s="$(median_difference "$work/pty" "$work/pty_none")"
# In the window: at the Shutdown prompt and from Run, against st at bash's prompt, to the last frame.
prompt_out=""
st=""
command -v stterm >/dev/null && st=stterm
[[ -z "$st" ]] && command -v st >/dev/null && st=st
if $window && [[ -n "$st" ]] && command -v xdotool >/dev/null; then
  prompt_out="$(PROMPT_OUTPUT_DISPLAY=keep timeout -k 5 900 "$here/bench/prompt_output.sh" \
    "$bin/bevel" "$runs" 2>>"$notes")" || echo "prompt_output.sh failed" >>"$notes"
fi
# From prompt_output.sh: "LINE TERMINAL ms M cpu_ms C (runs: ...)".
terminal_figure() {  # line terminal field(ms|cpu_ms): seconds
  awk -v l="$1" -v t="$2" -v f="$3" '$1 == l && $2 == t {
    for (i = 3; i < NF; ++i) if ($i == f) { print $(i + 1) / 1000; exit } }' <<<"$prompt_out"
}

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
done
wait0_s="$(median_of "$work/wait0")"
no_icons_s="$(median_of "$work/no_icons")"
icons_s="$(median_of "$work/icons")"
libraries="$(cd "$here/assets" && LD_DEBUG=files "$bin/bevel" --headless --drive-c . \
  --script "$work/wait0.txt" 2>&1 >/dev/null | grep -c 'calling init:' || true)"

first_s="" first_floor_s="" mapped_s="" mapped_floor_s=""
if $window && command -v xdotool >/dev/null && command -v sdl2-config >/dev/null; then
  echo "measuring the window's first frame..." >&2
  first_out="$(FIRST_FRAME_DISPLAY=keep timeout -k 5 600 "$here/bench/window_first_frame.sh" \
    "$bin/bevel" "$runs" 2>>"$notes")" || echo "window_first_frame.sh failed" >>"$notes"
  # "exec to the first frame: bevel B ms, floor F ms, ratio R", and the same for "mapped".
  frame_field() {  # line start, field after which the number stands
    awk -v w="$1" -v f="$2" 'index($0, w) == 1 {
      for (i = 1; i < NF; ++i) if ($i == f) { sub(/,$/, "", $(i + 1)); print $(i + 2) == "ms," || $(i + 2) == "ms" ? $(i + 1) / 1000 : ""; exit } }' <<<"$first_out"
  }
  first_s="$(frame_field "exec to the first frame" bevel)"
  first_floor_s="$(frame_field "exec to the first frame" floor)"
  mapped_s="$(frame_field "exec to the window mapped" bevel)"
  mapped_floor_s="$(frame_field "exec to the window mapped" floor)"
fi

dos_s="" dosbox_s="" dos_rss="" dosbox_rss="" dos_output=""
if $window && command -v dosbox >/dev/null && command -v xdotool >/dev/null; then
  echo "measuring a DOS program's first frame..." >&2
  (DOS_FRAME_DISPLAY=keep timeout -k 5 900 "$here/bench/dos_first_frame.sh" "$bin/bevel" "$runs" \
    >"$work/dos.txt" 2>>"$notes") || echo "dos_first_frame.sh failed" >>"$notes"
  dos_s="$(sed -n 's/^command start to .*: *\([0-9.]*\) ms$/\1/p' "$work/dos.txt" | awk '{ print $1 / 1000 }')"
  dosbox_s="$(sed -n 's/^dosbox started directly.*: *\([0-9.]*\) ms$/\1/p' "$work/dos.txt" |
    awk '{ print $1 / 1000 }')"
  dos_rss="$(sed -n "s/^DOSBox's memory .*: in Bevel's window \([0-9.]*\) MB.*/\1/p" "$work/dos.txt")"
  dosbox_rss="$(sed -n "s/^DOSBox's memory .*, directly \([0-9.]*\) MB$/\1/p" "$work/dos.txt")"
  dos_output="$(sed -n "s/^DOSBox's output: //p" "$work/dos.txt")"
fi

pointer_out=""
if $window && command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
  echo "measuring a moving pointer..." >&2
  pointer_out="$(POINTER_DISPLAY=keep timeout -k 5 900 "$here/bench/pointer_motion.sh" \
    "$bin/bevel" "$runs" 2>>"$notes" || echo "pointer_motion.sh failed" >>"$notes")"
fi

echo "running the benchmarks..." >&2
bench() {  # program filter output
  local status=0
  timeout -k 5 900 "$bin/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_out="$3" --benchmark_out_format=json \
    >/dev/null 2>&1 || status=$?
  [[ "$status" == 0 ]] || echo "$1 ($2) ended with status $status: its rows show —" >>"$notes"
}
bench bench_machine 'BM_SaveAndPutRunDialogBlock' "$work/machine.json"
bench bench_desktop 'BM_StartDesktop' "$work/desktop.json"
bench bench_dos_program 'BM_BevelShareToDosBoxStart' "$work/dos.json"
bench bench_command 'BM_CommandStart' "$work/command.json"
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
dos_share_floor_ms="$(field "$work/dos.json" BM_BevelShareToDosBoxStart/manual_time floor_ms)"
start_ms="$(field "$work/command.json" BM_CommandStart/manual_time real_time)"
start_floor_ms="$(field "$work/command.json" BM_CommandStart/manual_time floor_ms)"
# What is installed of bevel and its window, stripped as the package strips them.
installed_mb="" bevel_mb=""
if command -v strip >/dev/null && [[ -f "$bin/bevel-window.so" ]]; then
  strip -o "$work/bevel.stripped" "$bin/bevel" && strip -o "$work/window.stripped" "$bin/bevel-window.so"
  bevel_mb="$(stat -c %s "$work/bevel.stripped" | awk '{ print $1 / 1e6 }')"
  installed_mb="$(stat -c %s "$work/bevel.stripped" "$work/window.stripped" |
    awk '{ s += $1 } END { print s / 1e6 }')"
fi
whole_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' real_time)"
frame_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' floor_us)"
whole_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:1/manual_time' per_floor)"
pointer_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' real_time)"
band_floor_us="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' floor_us)"
pointer_ratio="$(field "$work/present.json" 'BM_Present/renderer:0/scale:1/whole:0/manual_time' per_floor)"
# From pointer_motion.sh: "scale S floor F ms bevel B ms ratio R (X server: ...) (runs: ...)".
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
row "\`${command[*]}\` from Run, headless ¹" "$(ms "$headless_s")" "through a bare pty:" \
  "$(ms "$pty_s")" "$(ratio "$headless_s" "$pty_s")" "≤ 1.5"
cat_prompt_s="$(terminal_figure cat prompt ms)" cat_run_s="$(terminal_figure cat run ms)"
cat_st_s="$(terminal_figure cat st ms)"
row "\`cat\` of 5 MB at the prompt, last frame ²" "$(ms "$cat_prompt_s")" \
  "${st:-st (not installed)} at bash's prompt:" "$(ms "$cat_st_s")" \
  "$(ratio "$cat_prompt_s" "$cat_st_s")" "≤ 1.1"
row "\`cat\` of 5 MB from Run, last frame ²" "$(ms "$cat_run_s")" \
  "${st:-st (not installed)} at bash's prompt:" "$(ms "$cat_st_s")" \
  "$(ratio "$cat_run_s" "$cat_st_s")" "≤ 1.1"
row "  the same at the prompt against from Run" "$(ms "$cat_prompt_s")" "from Run:" \
  "$(ms "$cat_run_s")" "$(ratio "$cat_prompt_s" "$cat_run_s")" "≤ 1.1"
cpu_on_s="$(terminal_figure cat prompt cpu_ms)"
cpu_off_s="$(terminal_figure cat prompt_unbracketed cpu_ms)"
row "  Bevel's CPU for it, bracketed paste on ³" "$(ms "$cpu_on_s")" "with it off (INPUTRC):" \
  "$(ms "$cpu_off_s")" "$(ratio "$cpu_on_s" "$cpu_off_s")" "≤ 1.15"
seq_prompt_s="$(terminal_figure seq prompt ms)" seq_run_s="$(terminal_figure seq run ms)"
seq_st_s="$(terminal_figure seq st ms)"
row "\`${command[*]}\` at the prompt, last frame ²" "$(ms "$seq_prompt_s")" \
  "${st:-st (not installed)} at bash's prompt:" "$(ms "$seq_st_s")" \
  "$(ratio "$seq_prompt_s" "$seq_st_s")" ""
row "\`${command[*]}\` from Run, last frame ²" "$(ms "$seq_run_s")" \
  "${st:-st (not installed)} at bash's prompt:" "$(ms "$seq_st_s")" \
  "$(ratio "$seq_run_s" "$seq_st_s")" ""
row "326 × 131 block save + put" "$(us "$block_us")" "memcpy of the rows out and back:" \
  "$(us "$memcpy_us")" "$(fixed "$block_ratio")" "≤ 3"
row "desktop build (StartDesktop, default)" "$(us "$build_us")" "one screen fill:" \
  "$(us "$fill_us")" "$(ratio "$build_us" "$fill_us")" "≤ 600 µs"
row "desktop build with 100 icons" "$(us "$hundred_us")" "the build with none:" \
  "$(us "$hundred_floor_us")" "$(fixed "$hundred_ratio")" ""
row "headless start to \`wait 0\`, 100 icons" "$(ms "$icons_s")" "the same with no icons:" \
  "$(ms "$no_icons_s")" "$(ratio "$icons_s" "$no_icons_s")" "≤ 1.3"
row "exec to the window's first frame, scale 1" "$(ms "$first_s")" \
  "a minimal SDL window's first frame:" "$(ms "$first_floor_s")" \
  "$(ratio "$first_s" "$first_floor_s")" "≤ 1.25"
row "  exec to the window mapped" "$(ms "$mapped_s")" "the minimal SDL window mapped:" \
  "$(ms "$mapped_floor_s")" "$(ratio "$mapped_s" "$mapped_floor_s")" ""
row "whole-frame present, scale 1" "$(us "$whole_us")" "SDL showing a new frame:" \
  "$(us "$frame_floor_us")" "$(fixed "$whole_ratio")" "≤ 1.1"
row "pointer-only present" "$(us "$pointer_us")" "SDL drawing the pointer in its band:" \
  "$(us "$band_floor_us")" "$(fixed "$pointer_ratio")" "≤ 1.1"
for scale in 1 2 full; do
  what="moving pointer, CPU, scale $scale ⁴"
  [[ "$scale" == full ]] && what="moving pointer, CPU, full screen ⁴"
  row "$what" "$(ms1 "$(motion "$scale" bevel)")" "a minimal SDL program drawing one:" \
    "$(ms1 "$(motion "$scale" floor)")" "$(fixed "$(motion "$scale" ratio)")" "≤ 1.2"
done
row "a command's start to its program's exec ⁵" "$(ms1 "$start_ms")" \
  "a terminal starting the line:" "$(ms1 "$start_floor_ms")" \
  "$(ratio "$start_ms" "$start_floor_ms")" ""
row "a DOS program's run, Bevel's share ⁶" "$(ms1 "$dos_share_ms")" \
  "a terminal running the stand-in:" "$(ms1 "$dos_share_floor_ms")" \
  "$(ratio "$dos_share_ms" "$dos_share_floor_ms")" "≤ 2 ms"
row "a DOS program's start to its first frame ⁷" "$(ms "$dos_s")" \
  "dosbox directly, output=${dos_output:-?}:" "$(ms "$dosbox_s")" "$(ratio "$dos_s" "$dosbox_s")" \
  "≤ 1.05"
mb() { number "$1" && awk -v m="$1" 'BEGIN { printf "%.1f MB", m }' || echo "—"; }
row "  DOSBox's memory as its picture shows" "$(mb "$dos_rss")" "dosbox directly:" \
  "$(mb "$dosbox_rss")" "$(ratio "$dos_rss" "$dosbox_rss")" ""
row "installed bevel and bevel-window.so, stripped" "$(mb "$installed_mb")" "bevel alone:" \
  "$(mb "$bevel_mb")" "$(ratio "$installed_mb" "$bevel_mb")" "≤ 4.5 MB"
row "headless \`wait 0\` (start to exit)" "$(ms "$wait0_s")" "(libraries initialised:" \
  "$libraries)" "—" "—"
echo
echo "¹ The run less a run of \`true\` the same way, beside the same for the floor (the median of"
echo "  each run's difference). The headless host draws only when the run ends, so this is the"
echo "  terminal's parsing and cells."
echo "² From the line's Enter until the window shows the red the line ends with, less the same for"
echo "  a line with nothing before the red (bench/prompt_output.sh); bash's bracketed paste on."
echo "³ The CPU of Bevel's own threads over that time, at bash's prompt."
echo "⁴ CPU, Bevel's or the floor's together with the X server's, while the pointer moves over the"
echo "  window 250 times a second for 3 s (bench/pointer_motion.sh)."
echo "⁵ From the machine's RunCommand to the exec of the program its line names, through Bevel's"
echo "  interpreter and /bin/sh, against \`sh -c LINE\` on a new pty (bench_command)."
echo "⁶ From Run to the end of a DOS program's run with a stand-in DOSBox that exits at once, against"
echo "  a terminal that runs the stand-in itself and sees it end (bench_dos_program)."
echo "⁷ From the command's start (its blank screen, after the OK button's two frames) to the"
echo "  program's first frame inside Bevel's window, against DOSBox started with the same [sdl] and"
echo "  [render] settings as Bevel's got (bench/dos_first_frame.sh)."
if [[ -s "$notes" ]]; then
  echo
  sed 's/^/Note: /' "$notes"
fi
