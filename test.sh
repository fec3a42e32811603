#!/usr/bin/env bash
# Installs what is missing, checks the format, builds, and runs every test: the suite (warnings as
# errors; its install test packages Bevel, and lintian, appstreamcli and desktop-file-validate
# check the package and its metadata), the suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short bounded run of each fuzzer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
jobs="$(nproc)"
"$here/scripts/deps.sh"

echo "== format"
"$here/scripts/check_format.sh"

echo "== debug build (warnings as errors) and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "== the suite under AddressSanitizer + UBSan"
cmake --preset asan -DBEVEL_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" ctest --preset asan -j "$jobs"

echo "== fuzzers (bounded runs, ${BEVEL_FUZZ_JOBS:-4} at a time)"
cmake --preset fuzz -DBEVEL_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
fuzz_seconds="${BEVEL_FUZZ_SECONDS:-20}"
fuzz_jobs="${BEVEL_FUZZ_JOBS:-4}"  # fuzzers run side by side, this many at a time
fuzz_work="$(mktemp -d)"
# One fuzzer on its seeds (and what it finds) for fuzz_seconds; one without seeds in
# fuzz/corpus/NAME fails the pass. On a fault its log and the input that caused it stay in
# fuzz_work, and a "failed" mark tells the end of the pass.
run_fuzzer() {
  local fuzzer="$1" name work corpus
  name="$(basename "$fuzzer")"
  work="$fuzz_work/$name"
  corpus="$here/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work/found"
  if ! compgen -G "$corpus/*" >/dev/null; then
    echo "$name has no seeds in ${corpus#"$here"/}" >&2
    touch "$work/failed"
    return
  fi
  if "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$work/" "$work/found" "$corpus" \
    >"$work/log" 2>&1; then
    echo "-- $name: clean for ${fuzz_seconds}s"
  else
    tail -50 "$work/log"
    echo "$name failed; its log and input are in $work" >&2
    touch "$work/failed"
  fi
}
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$fuzz_jobs" ]; do wait -n || true; done
  run_fuzzer "$fuzzer" &
done
wait
if compgen -G "$fuzz_work/*/failed" >/dev/null; then exit 1; fi
rm -rf "$fuzz_work"
echo "== all tests passed"
