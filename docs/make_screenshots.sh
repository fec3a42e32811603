#!/usr/bin/env bash
# Draws the README's screenshots with the headless frontend from the default desktop.
# Usage: docs/make_screenshots.sh [BEVEL_BINARY]   (default: build/release/bevel)
# tests/scenario/readme_screenshots_test.cpp checks that they still match what bevel draws.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bevel="$(realpath "${1:-$here/../build/release/bevel}")"
clock="09:05:00 12-22-2026"
cd "$here/../assets"
"$bevel" --headless --desktop . --clock "$clock" --snapshot "$here/desktop.png"
"$bevel" --headless --desktop . --clock "$clock" --script "$here/run_dialog.script" \
  --snapshot "$here/run_dialog.png"
