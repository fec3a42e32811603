#!/usr/bin/env bash
# Installs what is missing, builds, and starts Bevel on the default desktop in a window.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target bevel bevel-saver
# Started where no OS.INI is, Bevel takes your own desktop folder (~/.config/bevel/desktop), made
# from the default desktop on the first start as an installed Bevel does: nothing it writes (the
# Control Panel, Delete, PrintScreen) lands in the checkout.
cd /
exec "$here/build/release/bevel" "$@"
