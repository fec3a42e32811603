#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the suite once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short bounded run of each fuzzer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
jobs="$(nproc)"
"$here/scripts/deps.sh"

echo "== debug build and tests"
cmake --preset debug -DBEVEL_WERROR=ON >/dev/null
cmake --build build/debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== the suite under AddressSanitizer + UBSan"
cmake --preset asan -DBEVEL_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" ctest --preset asan -j "$jobs"

echo "== fuzzers (bounded runs)"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$jobs"
fuzz_seconds="${BEVEL_FUZZ_SECONDS:-20}"
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"
  corpus="$here/fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "-- $name for ${fuzz_seconds}s"
  "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 "$work" "${seeds[@]}" >"$work.log" 2>&1 ||
    { tail -50 "$work.log"; echo "$name failed" >&2; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "== all tests passed"
