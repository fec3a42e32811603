#!/usr/bin/env bash
# Bevel as a user gets it: installed into a prefix of its own, started from an empty folder
# with a fresh HOME, moved elsewhere, and packaged as a .deb that lintian finds nothing wrong with.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR. Exit 77 means skipped (the reason is printed); a
# machine without lintian runs everything else first.
set -euo pipefail
build_dir="$(realpath "${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}")"
source_dir="$(realpath "${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}")"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install cmake dpkg-dev)"
    exit 77
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
clock="09:05:00 12-22-2026"

# --- cmake --install puts every file in its place under the prefix.
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
for file in bin/bevel bin/bevel-saver share/bevel/desktop/OS.INI share/bevel/desktop/Desk.ini \
  share/bevel/desktop/bg8.ico share/applications/bevel.desktop \
  share/icons/hicolor/32x32/apps/bevel.png share/icons/hicolor/64x64/apps/bevel.png \
  share/icons/hicolor/128x128/apps/bevel.png share/man/man1/bevel.1.gz \
  share/man/man1/bevel-command.1.gz share/man/man1/bevel-saver.1.gz share/doc/bevel/copyright \
  share/doc/bevel/changelog.gz share/metainfo/org.bevel_desktop.bevel.metainfo.xml; do
  [[ -e "$prefix/$file" ]] || fail "cmake --install did not install $file"
done
[[ -x "$prefix/bin/bevel" ]] || fail "bin/bevel is not executable"

# The desktop as the source tree draws it: what a new user must see.
( cd "$source_dir/assets" &&
  "$build_dir/bevel" --headless --desktop . --clock "$clock" --snapshot "$work/reference.png" ) ||
  fail "the built bevel does not draw the default desktop"

# Runs the installed bevel headless from an empty folder with HOME at $1; snapshot in $2.
run_installed() {
  local home="$1" snapshot="$2" bin="${3:-$prefix/bin}"
  mkdir -p "$work/empty"
  ( cd "$work/empty" && env -u XDG_CONFIG_HOME HOME="$home" \
      "$bin/bevel" --headless --clock "$clock" --snapshot "$snapshot" ) 2>"$work/err" ||
    { cat "$work/err"; fail "the installed bevel failed (HOME=$home)"; }
  [[ -z "$(ls -A "$work/empty")" ]] || fail "bevel wrote into the folder it was started from"
}

# --- First start: the user's desktop folder appears, a copy of the default desktop.
home="$work/home"
run_installed "$home" "$work/first.png"
desk="$home/.config/bevel/desktop"
[[ -f "$desk/OS.INI" ]] || fail "no desktop folder at $desk after the first start"
diff -r "$prefix/share/bevel/desktop" "$desk" >/dev/null ||
  fail "the desktop folder is not a copy of the installed default desktop"
cmp -s "$work/first.png" "$work/reference.png" ||
  fail "the first start does not show the default desktop"

# --- Second start: an edited OS.INI is kept, and its colours are used.
sed -i 's/^FOREGROUND=8/FOREGROUND=2/' "$desk/OS.INI"
run_installed "$home" "$work/second.png"
grep -qx 'FOREGROUND=2' "$desk/OS.INI" || fail "the second start overwrote the edited OS.INI"
if cmp -s "$work/second.png" "$work/reference.png"; then
  fail "the second start ignored the edited OS.INI"
fi

# --- The installed tree still works once moved: nothing points back at where it was built.
mv "$prefix" "$work/moved"
run_installed "$work/home2" "$work/moved.png" "$work/moved/bin"
cmp -s "$work/moved.png" "$work/reference.png" || fail "a moved installation draws another desktop"
mv "$work/moved" "$prefix"

# --- The Debian package: its files and its declared dependencies.
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb="$(ls "$work"/deb/*.deb 2>/dev/null | head -1)"
[[ -n "$deb" ]] || fail "cpack made no .deb"
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/bevel ./usr/bin/bevel-saver ./usr/bin/bevel-command \
  ./usr/libexec/bevel/bevel-window.so ./usr/libexec/bevel/bevel-gl-renderer \
  ./usr/share/bevel/desktop/OS.INI \
  ./usr/share/applications/bevel.desktop ./usr/share/icons/hicolor/64x64/apps/bevel.png \
  ./usr/share/man/man1/bevel.1.gz ./usr/share/man/man1/bevel-command.1.gz \
  ./usr/share/man/man1/bevel-saver.1.gz ./usr/share/doc/bevel/copyright \
  ./usr/share/doc/bevel/changelog.gz ./usr/share/metainfo/org.bevel_desktop.bevel.metainfo.xml; do
  grep -q " $file\$" "$work/contents" || { cat "$work/contents"; fail "the .deb lacks $file"; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libvterm libpng libxres; do
  [[ "$depends" == *"$library"* ]] || fail "the .deb does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
doc="$work/unpacked/usr/share/doc/bevel"

# One version everywhere: the program's, the package's, the changelog's newest entry and the
# AppStream metadata's newest release.
version="$("$build_dir/bevel" --version)"
version="${version#bevel }"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
  fail "the .deb's version $(dpkg-deb -f "$deb" Version) is not bevel's $version"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
changelog_version="$(dpkg-parsechangelog -l "$work/changelog" -S Version)"
[[ "$changelog_version" == "$version" ]] ||
  fail "the changelog's newest entry is $changelog_version, bevel is $version"
metainfo="$work/unpacked/usr/share/metainfo/org.bevel_desktop.bevel.metainfo.xml"
release="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)"
[[ "$release" == "$version" ]] ||
  fail "the AppStream metadata's newest release is '$release', bevel is $version"

# The copyright names Bevel's licence and the terms of the glyphs built into it.
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "the copyright file is not in the machine-readable format"
for license in GPL-3+ GPL-2+ public-domain; do
  grep -q "^License: $license\$" "$doc/copyright" ||
    fail "the copyright file has no text for the licence $license"
done

# The programs in the package are stripped (lintian says so too; this names the file).
for file in usr/bin/bevel usr/bin/bevel-command usr/bin/bevel-saver \
  usr/libexec/bevel/bevel-window.so usr/libexec/bevel/bevel-gl-renderer; do
  if readelf -S "$work/unpacked/$file" | grep -Eq '\.symtab|\.debug_'; then
    fail "$file is not stripped in the .deb"
  fi
done

for tool in lintian appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install lintian appstream); the rest passed"
    exit 77
  fi
done
# The metadata as a software centre finds it in the installed tree: beside its menu entry and
# icon, and named after its id.
appstreamcli validate-tree --no-net --pedantic "$work/unpacked" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate-tree finds faults in the .deb"; }
# Root or not: lintian only warns about root on standard error.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds errors or warnings in the .deb"; }
echo "PASS: install, first and second start, moved installation, .deb, AppStream, lintian"
