#!/usr/bin/env bash
# Under Xvfb: a command's output in Bevel's window, typed at the Shutdown prompt and in the Run
# dialog, against the same line typed at bash's prompt in st (stterm), the floor. Each line ends
# by painting the screen red (ESC [41m ESC [2J), so the time from its Enter until the window shows
# red holds the output's last frame. The line with no output before the red is timed too, and a
# run's output alone is its time less that. The CPU the terminal itself (Bevel, st) took meanwhile
# is read from the scheduler's account of its threads. Bevel at the prompt runs twice: with bash's
# bracketed paste on (its default) and off (INPUTRC). All of them take turns, line by line; a
# line that shows no red within 30 s fails the run.
# Usage: prompt_output.sh BEVEL [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
# Prints, for each line and terminal, "LINE TERMINAL ms MEDIAN cpu_ms MEDIAN (runs: ms/cpu ...)",
# where ms is the output alone; and the same for the line with no output as "empty".
set -euo pipefail

bevel="$(realpath "${1:?usage: prompt_output.sh BEVEL [RUNS]}")"
runs="${2:-5}"
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/under_xvfb.sh
source "$here/bench/under_xvfb.sh"
st=stterm
command -v stterm >/dev/null || st=st
bench_start prompt_output Xvfb xdotool c++ bash "$st"

c++ -O2 -o "$work/key_latency" "$here/tools/key_latency.cpp" -lX11 -lXtst
if [[ "${PROMPT_OUTPUT_DISPLAY:-}" != keep ]]; then bench_xvfb; fi

desk="$work/desk"
mkdir -p "$desk" "$work/home"
cp -R "$here/assets/." "$desk/"
sed -i 's/^SCRTIMEOUT=.*/SCRTIMEOUT=/' "$desk/OS.INI"
export HOME="$work/home" SHELL=/bin/bash
unset INPUTRC
echo 'set enable-bracketed-paste off' >"$work/inputrc"
text="$work/5MB.txt"
head -c 3700000 /dev/urandom | base64 -w 99 >"$text"  # 100-byte lines, 5 MB in all
red="printf '\\033[41m\\033[2J'"
declare -A line=([cat]="cat $text; $red" [seq]="seq 1 200000; $red" [empty]="true; $red")

# The CPU all threads of a process have had, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
start_bevel() {  # name X Y [env...]: starts Bevel on the desktop, its window to go to (X, Y)
  local name="$1"
  place["$name"]="$2 $3"
  shift 3
  (cd "$desk" && exec env "$@" "$bevel" --scale 1 --drive-c "$desk") >/dev/null 2>&1 &
  pids+=($!)
  pid["$name"]=$!
  win["$name"]="$(bench_bevel_window $!)"
  [[ -n "${win[$name]}" ]] || { echo "prompt_output: no window for $name" >&2; exit 1; }
  at["$name"]="320 240"
  want["$name"]=0xaa0000
}
declare -A pid win at want place
start_bevel run 0 0
start_bevel prompt 640 0
start_bevel prompt_unbracketed 0 520 INPUTRC="$work/inputrc"
(cd "$work" && exec "$st" -c bench-st -g 80x25) >/dev/null 2>&1 &
pids+=($!)
pid[st]=$!
for _ in $(seq 100); do
  win[st]="$(xdotool search --pid "${pid[st]}" 2>/dev/null | head -1 || true)"
  [[ -n "${win[st]}" ]] && break
  sleep 0.1
done
[[ -n "${win[st]}" ]] || { echo "prompt_output: no st window" >&2; exit 1; }
place[st]="640 520"
at[st]="100 100"
want[st]=0xcd0000
sleep 1
# Side by side, none over another, since a window's pixels are read off the screen. (Moved once
# mapped: SDL centres its window as it maps it.)
for name in "${!place[@]}"; do
  # shellcheck disable=SC2086
  xdotool windowmove "${win[$name]}" ${place[$name]}
done
sleep 0.5
# Both Bevels at the prompt: Shutdown, then Enter for "Go to the command prompt".
for name in prompt prompt_unbracketed; do
  xdotool windowfocus "${win[$name]}" mousemove --window "${win[$name]}" 310 467 click 1
  sleep 0.5
  xdotool key Return
done
sleep 2
if [[ -n "${PROMPT_OUTPUT_SHOT:-}" ]]; then xwd -root -silent | convert xwd:- "$PROMPT_OUTPUT_SHOT"; fi

# Types LINE where TERMINAL takes it and times its Enter until the red: "MS CPU_MS", or "timeout".
timed_line() {
  local terminal="$1" text="$2" result t0 t1
  xdotool windowfocus "${win[$terminal]}"
  if [[ "$terminal" == run ]]; then
    xdotool mousemove --window "${win[run]}" 20 465 click 1
    sleep 0.4
  fi
  xdotool type --delay 5 "$text"
  sleep 0.2
  t0="$(cpu_ns "${pid[$terminal]}")"
  # shellcheck disable=SC2086
  result="$("$work/key_latency" --press "${win[$terminal]}" Return ${at[$terminal]} "${want[$terminal]}" 30 ||
    echo timeout)"
  t1="$(cpu_ns "${pid[$terminal]}")"
  if [[ "$result" == timeout ]]; then echo timeout; else
    awk -v ms="$result" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f %.2f\n", ms, (b - a) / 1e6 }'
  fi
  # Back to where the next line is typed: the desktop (past "Press any key"), or a clear prompt.
  if [[ "$terminal" == run ]]; then
    sleep 0.3
    xdotool key space
    sleep 1
  else
    xdotool type --delay 5 "printf '\\033[0m'; clear"
    xdotool key Return
    sleep 0.4
  fi
}

terminals=(st prompt prompt_unbracketed run)
for _ in $(seq "$runs"); do
  for what in cat seq; do
    for terminal in "${terminals[@]}"; do
      timed_line "$terminal" "${line[$what]}" >>"$work/$what.$terminal"
      timed_line "$terminal" "${line[empty]}" >>"$work/empty-$what.$terminal"
    done
  done
done
if grep -q timeout "$work"/*.st "$work"/*.prompt "$work"/*.prompt_unbracketed "$work"/*.run; then
  echo "prompt_output: a line showed no red within 30 s" >&2
  exit 1
fi
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for what in cat seq; do
  for terminal in "${terminals[@]}"; do
    # The output alone: each run's time and CPU less those of the empty line after it.
    paste -d' ' "$work/$what.$terminal" "$work/empty-$what.$terminal" |
      awk '{ printf "%.2f %.2f\n", $1 - $3, $2 - $4 }' >"$work/alone"
    printf '%s %s ms %s cpu_ms %s (runs: %s)\n' "$what" "$terminal" \
      "$(cut -d' ' -f1 "$work/alone" | median)" "$(cut -d' ' -f2 "$work/alone" | median)" \
      "$(tr ' \n' '/ ' <"$work/alone")"
  done
done
for terminal in "${terminals[@]}"; do
  cat "$work"/empty-*."$terminal" >"$work/empties"
  printf 'empty %s ms %s cpu_ms %s\n' "$terminal" "$(cut -d' ' -f1 "$work/empties" | median)" \
    "$(cut -d' ' -f2 "$work/empties" | median)"
done
