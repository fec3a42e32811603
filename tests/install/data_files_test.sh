#!/usr/bin/env bash
# The menu entry, the AppStream metadata and the manual pages as the desktop, software centres and
# man see them: desktop-file-validate and appstreamcli have nothing to say, and each page renders
# without a single groff warning.
# Usage: data_files_test.sh SOURCE_DIR BUILD_DIR. Exit 77 means skipped (the reason is printed).
set -euo pipefail
source_dir="$(realpath "${1:?usage: data_files_test.sh SOURCE_DIR BUILD_DIR}")"
build_dir="$(realpath "${2:?usage: data_files_test.sh SOURCE_DIR BUILD_DIR}")"
for tool in desktop-file-validate appstreamcli man groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed" \
      "(apt-get install desktop-file-utils appstream man-db groff)"
    exit 77
  fi
done

out="$(desktop-file-validate "$source_dir/data/bevel.desktop" 2>&1)" ||
  { echo "FAIL: desktop-file-validate: $out"; exit 1; }
[[ -z "$out" ]] || { echo "FAIL: desktop-file-validate says: $out"; exit 1; }
# --strict: a hint or a note fails too, not only a warning.
metainfo="$source_dir/data/bevel.metainfo.xml"
out="$(appstreamcli validate --no-net --strict --pedantic "$metainfo" 2>&1)" ||
  { echo "FAIL: appstreamcli validate: $out"; exit 1; }

# Each page renders without a warning and tells what it must: the options, the keys, the files
# and the environment of its program.
check_page() {
  local page="$build_dir/$1" warnings text part
  shift
  [[ -s "$page" ]] || { echo "FAIL: no manual page at $page"; exit 1; }
  warnings="$(LC_ALL=C.UTF-8 MANROFFOPT=-ww MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || { echo "FAIL: man -l $page warns:"; echo "$warnings"; exit 1; }
  warnings="$(groff -ww -man -Tutf8 -z "$page" 2>&1)"
  [[ -z "$warnings" ]] || { echo "FAIL: groff -ww $page warns:"; echo "$warnings"; exit 1; }
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
  for part in "$@"; do
    [[ "$text" == *"$part"* ]] || { echo "FAIL: $page does not mention '$part'"; exit 1; }
  done
}
check_page bevel.1 "--desktop DIR" "--headless" "--snapshot FILE" "PrintScreen" "Alt+Enter" \
  "COMSPEC" "SHELL" "BEVEL_PRESENT" "XDG_PICTURES_DIR" "~/.config/bevel/desktop" "wait SECONDS"
check_page bevel-command.1 "bevel-command -c LINE" "COMSPEC" "BEVEL_DRIVE_C" "SHELL" "PATH" \
  "dosbox" "NAME.COM" "Path not found" "EXIT STATUS"
check_page bevel-saver.1 "bevel-saver [--seconds N]" "SCREENSAVER" "SCRTIMEOUT" "EXIT STATUS"
echo "PASS: menu entry, AppStream metadata and manual pages"
