#!/usr/bin/env bash
# Previews of the default desktop, drawn by bevel itself (headless) from assets/ so that they
# show exactly what the shell draws: previews/desktop.png (the first icon's label highlighted),
# previews/taskbar_3x.png and previews/run_dialog_2x.png, enlarged with ImageMagick.
# Usage: tools/pictures/preview.sh [BEVEL_BINARY] [OUT_DIR]
#   (default: build/release/bevel, else build/debug/bevel; tools/pictures/previews)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
bevel="${1:-}"
if [ -z "$bevel" ]; then
  for candidate in "$repo/build/release/bevel" "$repo/build/debug/bevel"; do
    [ -x "$candidate" ] && { bevel="$candidate"; break; }
  done
fi
[ -n "$bevel" ] && [ -x "$bevel" ] || { echo "preview: no bevel binary; build one first" >&2; exit 1; }
bevel="$(realpath "$bevel")"
out="$(realpath -m "${2:-$here/previews}")"
command -v convert >/dev/null || { echo "preview: ImageMagick's convert is missing" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clock="12:34:00 12-22-2026"

# A click on the first icon of Desk.ini (its picture's top left corner plus a few pixels)
# highlights its label; a click on Run opens the dialog.
mapfile -t first < <(head -3 "$repo/assets/Desk.ini" | tr -d '\r')
echo "click $((${first[1]%%.*} + 8)) $((${first[2]%%.*} + 8))" >"$work/desktop.script"
echo "click 20 465" >"$work/run_dialog.script"

cd "$repo/assets"
for name in desktop run_dialog; do
  "$bevel" --headless --desktop . --clock "$clock" --script "$work/$name.script" \
    --snapshot "$work/$name.png"
done
cp "$work/desktop.png" "$out/desktop.png"
convert "$work/desktop.png" -crop 640x40+0+440 +repage -scale 300% "$out/taskbar_3x.png"
convert "$work/run_dialog.png" -crop 366x171+110+150 +repage -scale 200% "$out/run_dialog_2x.png"
echo "previews written to $out"
