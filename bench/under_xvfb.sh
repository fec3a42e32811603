# Shared by the benchmarks that run under Xvfb; sourced, after `here` is set.
# bench_start NAME TOOL... checks for the tools (exit 77, "skipped", when one is missing), makes
# the run's folder `work` and removes it at the end with every process whose pid is in `pids`.
bench_start() {
  local name="$1" tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing"; exit 77; }
  done
  work="$(mktemp -d)"
  pids=()
  trap bench_cleanup EXIT
}
bench_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
# Starts Xvfb (1280 x 1024) on a free display, exports DISPLAY and waits until it answers.
bench_xvfb() {
  local n
  for n in $(seq 150 199); do
    [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]] && { export DISPLAY=":$n"; break; }
  done
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
# Prints the id of the window named "Bevel" once it is there (up to 10 s); nothing if it never is.
# Given a process id, only that process's window counts (one left by another run does not).
bench_bevel_window() {
  local window="" pid_option=()
  [[ -n "${1:-}" ]] && pid_option=(--all --pid "$1")
  for _ in $(seq 100); do
    window="$(xdotool search "${pid_option[@]}" --name '^Bevel$' 2>/dev/null | head -1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  echo "$window"
}
