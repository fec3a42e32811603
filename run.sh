#!/usr/bin/env bash
# Installs what is missing, builds, and starts Bevel on the default desktop in a window.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target bevel bevel-saver
cd "$here/assets"
exec "$here/build/release/bevel" --drive-c "$here/assets" "$@"
