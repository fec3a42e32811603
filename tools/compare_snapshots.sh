#!/usr/bin/env bash
# Runs the same headless scripts with two builds of bevel on copies of the default desktop (the
# full one and, without its MODE line, the classic one) and says whether every snapshot is the
# same byte for byte: the check for a change meant to leave behaviour as it was.
# Each BEVEL is a bevel in its build folder, with bevel-command and the rest beside it.
# Usage: tools/compare_snapshots.sh BEVEL_BEFORE BEVEL_AFTER
set -euo pipefail
before="$(realpath "${1:?usage: compare_snapshots.sh BEVEL_BEFORE BEVEL_AFTER}")"
after="$(realpath "${2:?usage: compare_snapshots.sh BEVEL_BEFORE BEVEL_AFTER}")"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One action a line, snapshots along the way; each script ends with a text and a picture one.
scripts=(
  "wait 1"
  "wait 1\nclick 20 465\nwait 0.3\nsnapshot s1.png\ntype echo hello\nkey enter\nclick 220 285\nwait 2\nsnapshot s2.txt"
  "wait 1\nclick 40 100\nclick 40 100\nwait 0.5\nclick 400 200 right\nsnapshot s1.png\nkey esc"
  "wait 1\nclick 200 465\nwait 0.3\nsnapshot s1.png\nkey down\nkey right\nsnapshot s2.png\nkey esc"
  "wait 1\nclick 100 465\nwait 0.3\nsnapshot s1.png\nkey esc"
  "wait 1\nkey tab\nkey tab\nsnapshot s1.png\nkey f1\nsnapshot s2.png\nkey esc\nkey alt+s\nsnapshot s3.png\nkey esc"
  "wait 1\nclick 300 465\nkey enter\nwait 0.5\ntype echo at the prompt\nkey enter\nwait 0.3\nsnapshot s1.txt\ntype exit\nkey enter\nwait 2"
  "wait 1\nclick 550 465\nwait 1.2\nsnapshot s1.png\nclock 23:59:58 12-31-2026\nwait 3"
  "wait 1\nclick 40 30 right\nsnapshot s1.png\nkey esc\nclick 40 170 right\nkey down\nkey down\nsnapshot s2.png\nkey esc"
)

run_all() {  # bevel out
  local bevel="$1" out="$2" mode i
  for mode in full classic; do
    for i in "${!scripts[@]}"; do
      local desk="$work/desk-$mode-$i" dir="$out/$mode-$i"
      rm -rf "$desk"
      cp -R "$here/assets" "$desk"
      [[ "$mode" == classic ]] && sed -i '/^MODE=FULL/d' "$desk/OS.INI"
      mkdir -p "$dir"
      printf '%b\n' "${scripts[$i]}" >"$dir/script.txt"
      (cd "$dir" && HOME="$work/home" "$bevel" --headless --desktop "$desk" --script script.txt \
        --clock "09:05:00 12-22-2026" --snapshot end.png >stdout.txt 2>stderr.txt) || true
      sed -i "s|$desk|DESK|g" "$dir/stderr.txt"
      rm "$dir/script.txt"
    done
  done
}
mkdir -p "$work/home" "$work/before" "$work/after"
run_all "$before" "$work/before"
run_all "$after" "$work/after"
if diff -r "$work/before" "$work/after" >"$work/diff.txt"; then
  echo "the same: $(find "$work/after" -type f | wc -l) files byte for byte"
else
  cat "$work/diff.txt"
  echo "compare_snapshots: the builds differ" >&2
  exit 1
fi
