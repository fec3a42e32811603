#!/usr/bin/env bash
# Command output through Bevel's terminal against the same output through a bare pseudo-terminal:
# `seq 1 N` run headless as a start-up command of the default desktop, against `script` reading
# the same command's pty; medians of RUNS runs each, and their ratio. A run of the desktop with a
# command that prints nothing is measured too, so the terminal's share can be told apart.
# Usage: terminal_output.sh BEVEL [N] [RUNS]   (build with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail

bevel="$(realpath "${1:?usage: terminal_output.sh BEVEL [N] [RUNS]}")"
lines="${2:-200000}"
runs="${3:-5}"
here="$(cd "$(dirname "$0")/.." && pwd)"
command -v script >/dev/null || { echo "terminal_output: script (util-linux) is missing"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
desktop() {
  mkdir -p "$work/$1"
  cp "$here"/assets/* "$work/$1/"
  printf '\nDOS=%s\n' "$2" >>"$work/$1/OS.INI"
  printf 'wait 0\n' >"$work/$1/script.txt"
}
desktop seq "seq 1 $lines"
desktop quiet "true"

# Seconds of wall time of one run of "$@".
seconds() {
  local start end
  start="$(date +%s%N)"
  "$@" >/dev/null 2>&1
  end="$(date +%s%N)"
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
in_desktop() { (cd "$work/$1" && "$bevel" --headless --script script.txt --drive-c .); }

bevel_seq="$(for _ in $(seq "$runs"); do seconds in_desktop seq; done | median)"
bevel_quiet="$(for _ in $(seq "$runs"); do seconds in_desktop quiet; done | median)"
bare="$(for _ in $(seq "$runs"); do seconds script -qc "seq 1 $lines" /dev/null; done | median)"

printf "seq 1 %s through Bevel (headless, default desktop): %.3f s\n" "$lines" "$bevel_seq"
printf "the same desktop with a silent command:             %.3f s\n" "$bevel_quiet"
printf "seq 1 %s through a bare pty (script -qc):          %.3f s\n" "$lines" "$bare"
printf 'ratio Bevel / bare pty: %.2f\n' "$(echo "scale=3; $bevel_seq / $bare" | bc)"
