#!/usr/bin/env bash
# The real window under Xvfb, driven with xdotool: start Bevel on a small test desktop, move and
# click the mouse, type, grab the window and check pixels at known places.
# Usage: window_test.sh BEVEL_BINARY [SOURCE_DIR]. Exit 77 means skipped (the reason is printed).
set -euo pipefail

bevel="$(realpath "${1:?usage: window_test.sh BEVEL_BINARY [SOURCE_DIR]}")"
source_dir="$(realpath "${2:-$(dirname "$0")/../..}")"
for tool in Xvfb xdotool import convert c++; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool imagemagick)"
    exit 77
  fi
done

# Without a display: one line that names --headless, and status 1.
status=0
message="$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=/nonexistent "$bevel" 2>&1)" ||
  status=$?
[[ "$status" == 1 && "$(wc -l <<<"$message")" == 1 && "$message" == *--headless* ]] ||
  { echo "FAIL: without a display: status $status, message: $message"; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
bare_xvfb_pid=""
wm_xvfb_pid=""
wm_pid=""
bevel_pid=""
hostile_pids=()
cleanup() {
  [[ -n "$bevel_pid" ]] && kill "$bevel_pid" 2>/dev/null || true
  for pid in "${hostile_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "$bare_xvfb_pid" ]] && kill "$bare_xvfb_pid" 2>/dev/null || true
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$wm_xvfb_pid" ]] && kill "$wm_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Without a window manager nothing turns a close request into WM_DELETE_WINDOW; a tiny helper does.
if ! c++ -O1 -o "$work/close_window" "$source_dir/tools/close_window.cpp" -lX11 2>"$work/cc.log"; then
  echo "SKIPPED: cannot build tools/close_window.cpp (needs libx11-dev): $(head -1 "$work/cc.log")"
  exit 77
fi
# Another client's window, named as DOSBox's might be.
c++ -O1 -o "$work/hostile_window" "$source_dir/tests/window/hostile_window.cpp" -lX11 \
  2>"$work/cc.log" || { echo "FAIL: cannot build hostile_window.cpp: $(head -1 "$work/cc.log")"; exit 1; }
# The colours a window shows, read as fast as the server gives them.
c++ -O2 -o "$work/frame_colours" "$source_dir/tests/window/frame_colours.cpp" -lX11 \
  2>"$work/cc.log" || { echo "FAIL: cannot build frame_colours.cpp: $(head -1 "$work/cc.log")"; exit 1; }

fail() {
  echo "FAIL: $*"
  [[ -s "$work/bevel.err" ]] && { echo "--- bevel's standard error:"; cat "$work/bevel.err"; }
  exit 1
}

# A display of our own: Xvfb picks a free number itself and tells it on a file descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "SKIPPED: Xvfb did not start"; exit 77; }
display=":$(head -1 "$work/display")"
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || { echo "SKIPPED: Xvfb did not start"; exit 77; }

# --- The test desktop: a two-colour background tile, plain taskbar icons and known colours.
desk="$work/desk"
mkdir -p "$desk"
cat >"$desk/OS.INI" <<'INI'
FOREGROUND=7
BORDER1=8
BORDERLIGHT1=15
BORDER2=0
BORDERLIGHT2=7
TITLEBAR=1
TEXT=0
TEXTHIGHLT=14
INI
# Picture: W H, then colour numbers column by column. bg8 is 30 x 30: colour 1 in its left half,
# colour 4 in its right half.
picture() {  # name w h colour-of-column-expression
  local name="$1" w="$2" h="$3" left="$4" right="$5"
  {
    echo "$((w - 1)) $((h - 1))"
    for ((i = 0; i < w; i++)); do
      local c="$left"
      ((i >= w / 2)) && c="$right"
      for ((k = 0; k < h; k++)); do printf '%s ' "$c"; done
      echo
    done
  } >"$desk/$name.ico"
}
picture bg8 30 30 1 4
for icon in run Programs ctrlpanl shutdwn; do picture "$icon" 8 8 99 99; done

# A command interpreter that notes each command line it is given (and the class it is told for
# DOSBox's window), then runs it with Bevel's own.
cat >"$desk/record.sh" <<SH
#!/bin/sh
log="\$(dirname "\$0")/commands.log"
printf '%s\\n' "\$BEVEL_DOS_CLASS" >>"\$(dirname "\$0")/classes.log"
if [ "\$1" = "-c" ]; then printf '%s\\n' "\$2" >>"\$log"; exec "$(dirname "$bevel")/bevel-command" -c "\$2"; fi
printf '<prompt>\\n' >>"\$log"
PS1='C> ' exec /bin/sh
SH
chmod +x "$desk/record.sh"

# A home of the test's own: PrintScreen saves into the pictures folder its user-dirs.dirs names.
home="$work/home"
mkdir -p "$home/.config" "$home/shots"
pictures_in() { printf 'XDG_PICTURES_DIR="%s"\n' "$1" >"$home/.config/user-dirs.dirs"; }
pictures_in '$HOME/shots'

# --- Start Bevel at scale 1 so window pixels are screen pixels.
# Bevel's DOSBox configurations land in a folder of the test's, which tells its DOSBox from others.
mkdir -p "$work/tmp"
( cd "$desk" && COMSPEC="$desk/record.sh" HOME="$home" TMPDIR="$work/tmp" exec env -u XDG_CONFIG_HOME \
    -u XDG_PICTURES_DIR "$bevel" --scale 1 --drive-c "$desk" ) \
  >"$work/bevel.out" 2>"$work/bevel.err" &
bevel_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^Bevel$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window named Bevel appeared"
sleep 1
kill -0 "$bevel_pid" 2>/dev/null || fail "bevel ended early"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$WIDTH" == 640 && "$HEIGHT" == 480 ]] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
# The window carries the application icon, 64 x 64.
if command -v xprop >/dev/null 2>&1; then
  icon="$(xprop -id "$window" _NET_WM_ICON 2>&1 | sed -n 1,2p || true)"
  [[ "$icon" == *"Icon (64 x 64)"* || "$icon" == *"= 64, 64, "* ]] ||
    fail "the window has no 64 x 64 icon: ${icon:0:80}"
fi

# The window's pixel (x, y) as "r,g,b".
grab() { import -window "$window" "$work/shot.png"; }
pixel() {
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# A busy machine may show a change a little late: the window is grabbed again for up to 10 s.
expect_pixel() {  # x y rgb what
  local got
  for _ in $(seq 100); do
    got="$(pixel "$1" "$2")"
    [[ "$got" == "$3" ]] && return 0
    sleep 0.1
    grab
  done
  fail "$4: pixel ($1, $2) is $got, expected $3"
}
blue="0,0,170"; red="170,0,0"; grey="170,170,170"; black="0,0,0"; white="255,255,255"
# The background at screen column x: copies of the 30-wide tile every 29 columns, each later
# copy taking the column it shares with the one before.
tile() { (($1 % 29 < 15)) && echo "$blue" || echo "$red"; }

# --- The pointer follows the host pointer; its tip sits exactly at the position.
xdotool mousemove --window "$window" 200 100
sleep 0.3
grab
expect_pixel 200 100 "$black" "pointer tip (outline)"
expect_pixel 201 103 "$white" "pointer fill"
expect_pixel 205 100 "$(tile 205)" "background beside the pointer"

xdotool mousemove --window "$window" 400 300
sleep 0.3
grab
expect_pixel 400 300 "$black" "pointer tip after a move"
expect_pixel 201 103 "$(tile 201)" "the old pointer place is repainted"

# --- The desktop: the tile's two halves and the taskbar. (More desktop checks go here.)
for x in 5 20 28 29 44 620; do expect_pixel "$x" 5 "$(tile "$x")" "background at column $x"; done
expect_pixel 450 468 "$grey" "taskbar"

# --- Clicks and keys reach the shell: a quick click on Run opens the Run dialog, typed text
# shows in its field, and a click on Cancel puts the desktop back.
colours() {  # x y w h: how many colours the area of the last grab holds
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -unique-colors -format '%w' info:
}
xdotool mousemove --window "$window" 20 465 click 1
sleep 0.5
grab
expect_pixel 300 230 "$grey" "the Run dialog after a click on Run"
[[ "$(colours 150 242 280 12)" == 1 ]] || fail "the Run dialog's field is not empty"
xdotool type --delay 30 "abc"
sleep 0.3
grab
[[ "$(colours 150 242 280 12)" -ge 2 ]] || fail "typed text does not show in the field"
xdotool key Return
xdotool mousemove --window "$window" 330 285 click 1
xdotool mousemove --window "$window" 300 200
sleep 0.5
grab
expect_pixel 300 230 "$(tile 300)" "the desktop after Cancel"
kill -0 "$bevel_pid" 2>/dev/null || fail "bevel ended after clicks and keys"

# --- PrintScreen writes the screen without the pointer into the pictures folder, says so in the
# title, and nothing shows on the screen.
xdotool key Print
sleep 0.5
shot="$(ls "$home/shots"/bevel-*.png 2>/dev/null | head -1 || true)"
[[ -n "$shot" ]] || fail "PrintScreen wrote no bevel-YYYYMMDD-HHMMSS.png into the pictures folder"
[[ -z "$(ls "$desk"/bevel-*.png 2>/dev/null)" ]] || fail "PrintScreen wrote into drive C:"
title="$(xdotool getwindowname "$window")"
[[ "$title" == "Bevel - Saved $(basename "$shot") in $home/shots" ]] || fail "title after PrintScreen: $title"
[[ "$(basename "$shot")" =~ ^bevel-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "bad picture name $shot"
got="$(convert "$shot" -format '%w x %h' info:)"
[[ "$got" == "640 x 480" ]] || fail "PrintScreen picture is $got"
got="$(convert "$shot" -format "%[fx:int(255*p{300,200}.r)],%[fx:int(255*p{300,200}.g)],%[fx:int(255*p{300,200}.b)]" info:)"
[[ "$got" == "$(tile 300)" ]] || fail "PrintScreen picture holds the pointer at (300, 200): $got"
grab
expect_pixel 300 200 "$black" "pointer after PrintScreen"

# A pictures folder that cannot be written: the title says so, no file appears and the screen
# stays as it is. Root writes into a folder without write permission, but not into /proc.
locked="$work/locked"
mkdir -p "$locked" && chmod 555 "$locked"
touch "$locked/probe" 2>/dev/null && { rm -f "$locked/probe"; locked=/proc; }
pictures_in "$locked"
cp "$work/shot.png" "$work/before.png"
xdotool key Print
sleep 0.5
title="$(xdotool getwindowname "$window")"
[[ "$title" == "Bevel - Cannot save the screen: $locked cannot be written ("*")" ]] ||
  fail "title after PrintScreen into $locked: $title"
[[ -z "$(ls "$locked"/bevel-*.png 2>/dev/null)" ]] || fail "a picture appeared in $locked"
grab
# The clock box is left out: the minute may turn between the two pictures.
for picture in before shot; do
  convert "$work/$picture.png" -fill black -draw "rectangle 530,450 639,479" "$work/$picture-noclock.png"
done
[[ "$(compare -metric AE "$work/before-noclock.png" "$work/shot-noclock.png" null: 2>&1)" == 0 ]] ||
  fail "the screen changed after PrintScreen into $locked"
# No pictures folder at all: the user's own ~/Pictures is made for it, never drive C:.
pictures_in '$HOME/none'
xdotool key Print
sleep 0.5
[[ -n "$(ls "$home/Pictures"/bevel-*.png 2>/dev/null)" ]] ||
  fail "PrintScreen without a pictures folder wrote nothing into ~/Pictures"
[[ -z "$(ls "$desk"/bevel-*.png 2>/dev/null)" ]] || fail "PrintScreen wrote into drive C:"
title="$(xdotool getwindowname "$window")"
[[ "$title" == "Bevel - Saved bevel-"*".png in $home/Pictures" ]] ||
  fail "title after PrintScreen without a pictures folder: $title"
pictures_in '$HOME/shots'
title_shown_at=$SECONDS

# --- Run, a program name, Enter and OK: the command interpreter is given the line.
xdotool mousemove --window "$window" 20 465 click 1
sleep 0.5
xdotool type --delay 30 "true hello.bat"
xdotool key Return
xdotool mousemove --window "$window" 243 285 click 1
for _ in $(seq 40); do grep -qx "true hello.bat" "$desk/commands.log" 2>/dev/null && break; sleep 0.1; done
grep -qx "true hello.bat" "$desk/commands.log" 2>/dev/null ||
  fail "OK did not run the typed line (log: $(cat "$desk/commands.log" 2>/dev/null))"
xdotool mousemove --window "$window" 300 200
sleep 0.5
grab
expect_pixel 300 230 "$(tile 300)" "the desktop after OK"

# The message leaves the title a few seconds later.
while [[ "$(xdotool getwindowname "$window")" != Bevel ]] && ((SECONDS - title_shown_at < 10)); do
  sleep 0.2
done
[[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
  fail "the title still shows: $(xdotool getwindowname "$window")"

# --- A DOS program typed in the Run dialog runs in DOSBox, and the desktop is usable after it.
# The program is the scenario tests' own, assembled by hand.
if command -v dosbox >/dev/null 2>&1; then
  c++ -std=c++20 -I"$source_dir/tests" -x c++ -o "$work/make_com" - <<'CPP' || fail "cannot build the DOS program"
#include <cstdio>
#include "support/dos_program.hpp"
int main() {
  const std::string com = bevel::testing::OutFileComProgram();
  return std::fwrite(com.data(), 1, com.size(), stdout) == com.size() ? 0 : 1;
}
CPP
  "$work/make_com" >"$desk/MAKEOUT.COM"
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.5
  xdotool type --delay 30 "makeout.com window"
  xdotool key Return
  xdotool mousemove --window "$window" 243 285 click 1
  for _ in $(seq 600); do [[ -s "$desk/OUT.TXT" ]] && break; sleep 0.1; done
  [[ "$(cat "$desk/OUT.TXT" 2>/dev/null)" == "RAN: window" ]] ||
    fail "the DOS program did not run (OUT.TXT: $(cat "$desk/OUT.TXT" 2>/dev/null))"
  for _ in $(seq 300); do pgrep -f "^dosbox .*$work/tmp" >/dev/null || break; sleep 0.1; done
  if pgrep -f "^dosbox .*$work/tmp" >/dev/null; then fail "DOSBox did not end after the program"; fi
  xdotool mousemove --window "$window" 300 200
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the desktop after the DOS program"
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.5
  grab
  expect_pixel 300 230 "$grey" "the Run dialog after the DOS program"
  xdotool mousemove --window "$window" 330 285 click 1
  xdotool mousemove --window "$window" 300 200
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the desktop after Cancel"

  # --- A DOS program takes over Bevel's screen, as on a PC: a mode 13h picture of the test's own
  # (the top half colour 1, the bottom half colour 14) shows inside Bevel's window, which alone
  # stands on the display, with the program's name in the title; a key typed goes to the program,
  # which ends, and the desktop's pixels come back.
  #   mov ax,13h; int 10h; mov ax,0A000h; mov es,ax; xor di,di
  #   mov ax,0101h; mov cx,16000; rep stosw; mov ax,0E0Eh; mov cx,16000; rep stosw
  #   xor ax,ax; int 16h; mov ax,3; int 10h; ret
  printf '\xb8\x13\x00\xcd\x10\xb8\x00\xa0\x8e\xc0\x31\xff\xb8\x01\x01\xb9\x80\x3e\xf3\xab' \
    >"$desk/PATTERN.COM"
  printf '\xb8\x0e\x0e\xb9\x80\x3e\xf3\xab\x31\xc0\xcd\x16\xb8\x03\x00\xcd\x10\xc3' >>"$desk/PATTERN.COM"
  #   mov ah,9; mov dx,msg; int 21h; xor ax,ax; int 16h; ret; msg: "HELLO TEXT$"
  printf '\xb4\x09\xba\x0c\x01\xcd\x21\x31\xc0\xcd\x16\xc3HELLO TEXT$' >"$desk/HELLO.COM"
  yellow="255,255,85"
  # The top-level windows that show on the display, but for Bevel's.
  others_shown() {
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
      ((id == window)) && continue
      xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$id"
    done || true
  }
  run_dos() {  # typed-line
    xdotool mousemove --window "$window" 20 465 click 1
    sleep 0.5
    xdotool type --delay 30 "$1"
    xdotool key Return
    xdotool mousemove --window "$window" 243 285 click 1
    xdotool mousemove --window "$window" 300 200
  }
  dos_ended() {  # what
    for _ in $(seq 100); do pgrep -f "^dosbox .*$work/tmp" >/dev/null || break; sleep 0.1; done
    if pgrep -f "^dosbox .*$work/tmp" >/dev/null; then fail "DOSBox did not end after $1"; fi
  }
  sleep 0.5
  grab
  cp "$work/shot.png" "$work/desktop.png"
  # From the command's blank screen on, nothing but black and the program's picture shows:
  # DOSBox's logo and its windows of before the program stay out of sight.
  "$work/frame_colours" "$window" 0 0 640 480 20 0x0000aa 0xffff55 >"$work/first_frames.txt" &
  frames_pid=$!
  run_dos "pattern.com"
  wait "$frames_pid" || fail "the DOS picture never showed whole: $(tail -1 "$work/first_frames.txt")"
  [[ "$(grep -v done "$work/first_frames.txt" | grep -cvxE '000000|0000aa|ffff55')" == 0 ]] ||
    fail "more than black and the program's picture showed before it: $(tr '\n' ' ' <"$work/first_frames.txt")"
  for _ in $(seq 100); do
    grab
    [[ "$(pixel 320 100)" == "$blue" && "$(pixel 320 380)" == "$yellow" ]] && break
    sleep 0.1
  done
  for xy in "0 0" "639 0" "320 100" "320 239"; do expect_pixel $xy "$blue" "the DOS picture's top half"; done
  for xy in "0 479" "639 479" "320 380" "320 240"; do expect_pixel $xy "$yellow" "the DOS picture's bottom half"; done
  [[ -z "$(others_shown)" ]] || fail "another window shows beside Bevel's: $(others_shown)"
  title="$(xdotool getwindowname "$window")"
  [[ "$title" == "Bevel - PATTERN.COM" ]] || fail "title while the DOS program runs: $title"
  # PrintScreen saves what the window shows, DOSBox's picture, as it does the desktop; the key
  # is Bevel's, not the program's.
  before_print="$(ls "$home/shots" | wc -l)"
  xdotool key Print
  for _ in $(seq 30); do (("$(ls "$home/shots" | wc -l)" > before_print)) && break; sleep 0.1; done
  dos_shot="$(ls -t "$home/shots"/bevel-*.png | head -1)"
  (("$(ls "$home/shots" | wc -l)" > before_print)) || fail "PrintScreen during a DOS program saved nothing"
  [[ "$(convert "$dos_shot" -format '%w x %h' info:)" == "640 x 480" ]] ||
    fail "PrintScreen during a DOS program: the picture is $(convert "$dos_shot" -format '%w x %h' info:)"
  for xy in "320 100" "5 5" "320 380" "634 474"; do
    got="$(convert "$dos_shot" -format "%[fx:int(255*p{${xy% *},${xy#* }}.r)],%[fx:int(255*p{${xy% *},${xy#* }}.g)],%[fx:int(255*p{${xy% *},${xy#* }}.b)]" info:)"
    want="$blue"
    ((${xy#* } >= 240)) && want="$yellow"
    [[ "$got" == "$want" ]] || fail "PrintScreen during a DOS program: ($xy) is $got, not $want"
  done
  title="$(xdotool getwindowname "$window")"
  [[ "$title" == "Bevel - Saved $(basename "$dos_shot") in $home/shots" ]] ||
    fail "the title after PrintScreen during a DOS program: $title"
  kill -0 "$(pgrep -f "^dosbox .*$work/tmp" | head -1)" 2>/dev/null ||
    fail "PrintScreen ended the DOS program"
  # The message goes, and the program's title comes back.
  for _ in $(seq 60); do [[ "$(xdotool getwindowname "$window")" == "Bevel - PATTERN.COM" ]] && break; sleep 0.1; done
  [[ "$(xdotool getwindowname "$window")" == "Bevel - PATTERN.COM" ]] ||
    fail "the title after PrintScreen's message during a DOS program: $(xdotool getwindowname "$window")"
  xdotool key space
  dos_ended "a key"
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the desktop after the DOS picture"
  for picture in desktop shot; do
    convert "$work/$picture.png" -fill black -draw "rectangle 530,450 639,479" "$work/$picture-noclock.png"
  done
  [[ "$(compare -metric AE "$work/desktop-noclock.png" "$work/shot-noclock.png" null: 2>&1)" == 0 ]] ||
    fail "the desktop's pixels did not come back after the DOS program"
  [[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
    fail "the title after the DOS program: $(xdotool getwindowname "$window")"
  # The keyboard is Bevel's again: Run opens, and a typed line shows in its field.
  xdotool mousemove --window "$window" 20 465 click 1
  sleep 0.5
  xdotool type --delay 30 "abc"
  sleep 0.3
  grab
  [[ "$(colours 150 242 280 12)" -ge 2 ]] || fail "typed text does not reach Bevel after the DOS program"
  xdotool mousemove --window "$window" 330 285 click 1
  xdotool mousemove --window "$window" 300 200

  # The pointer is the program's at once: the first click in it reaches the program (here one
  # that ends on a press of the left button), with no click taken to capture the mouse first.
  #   mov ax,13h; int 10h; mov ax,0A000h; mov es,ax; xor di,di; mov ax,0101h; mov cx,32000
  #   rep stosw; xor ax,ax; int 33h; wait: mov ax,5; xor bx,bx; int 33h; test bx,bx; jz wait
  #   mov ax,3; int 10h; ret
  printf '\xb8\x13\x00\xcd\x10\xb8\x00\xa0\x8e\xc0\x31\xff\xb8\x01\x01\xb9\x00\x7d\xf3\xab' >"$desk/CLICK.COM"
  printf '\x31\xc0\xcd\x33\xb8\x05\x00\x31\xdb\xcd\x33\x85\xdb\x74\xf5\xb8\x03\x00\xcd\x10\xc3' >>"$desk/CLICK.COM"
  run_dos "click.com"
  # (The desktop has this blue too, but never alone.)
  for _ in $(seq 100); do
    grab
    [[ "$(pixel 320 240)" == "$blue" && "$(colours 0 0 640 480)" == 1 ]] && break
    sleep 0.1
  done
  [[ "$(pixel 320 240)" == "$blue" && "$(colours 0 0 640 480)" == 1 ]] ||
    fail "the program that waits for a click does not show"
  sleep 0.3  # the program has asked the mouse driver for its buttons by now
  xdotool mousemove --window "$window" 320 240 click 1
  for _ in $(seq 30); do pgrep -f "^dosbox .*$work/tmp" >/dev/null || break; sleep 0.1; done
  if pgrep -f "^dosbox .*$work/tmp" >/dev/null; then
    xdotool key ctrl+F9  # DOSBox's own key to end a program
    dos_ended "Ctrl+F9"
    fail "the first click did not reach the DOS program"
  fi
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the desktop after the program that waits for a click"

  # A text-mode program: its line on black, with nothing before it (no banner, no prompt, no
  # mount lines) above or below.
  run_dos "hello.com"
  # (Looked at until it stands: DOSBox may be caught between its start and its first frame.)
  for _ in $(seq 100); do
    grab
    [[ "$(colours 0 0 640 480)" == 2 && "$(colours 0 60 640 420)" == 1 ]] && break
    sleep 0.1
  done
  [[ "$(pixel 300 230)" == "$black" ]] || fail "the text-mode program does not show"
  [[ "$(colours 0 0 640 480)" == 2 ]] ||
    fail "more than the program's line shows: $(colours 0 0 640 480) colours"
  [[ "$(colours 0 60 640 420)" == 1 ]] || fail "something shows below the program's line"
  xdotool key space
  dos_ended "a key in the text-mode program"
  # What it left on its text screen stands on Bevel's, as on a PC: its line at the top on black
  # (on the classic desktop until the next redraw, which the pointer and the clock do not wait
  # for).
  shows_hello() {  # what
    for _ in $(seq 30); do
      grab
      [[ "$(pixel 300 230)" == "$black" && "$(colours 0 0 100 16)" -ge 2 ]] && break
      sleep 0.1
    done
    [[ "$(pixel 300 230)" == "$black" && "$(colours 0 0 100 16)" -ge 2 &&
      "$(colours 0 16 640 180)" == 1 ]] || fail "$1: the text it left does not show alone"
  }
  shows_hello "after the text-mode program"
else
  echo "NOTE: dosbox is not installed; the DOS program part is left out"
fi

# Other clients' windows stand below Bevel's, where they hide none of it: NAME's is the Nth.
hostile() {  # name class pid n [program]
  "${5:-$work/hostile_window}" "$2" "$3" $((10 + 130 * $4)) $((Y + HEIGHT + 20)) "$work/$1.id" &
  hostile_pids+=($!)
}
hostile_stands() {  # name
  for _ in $(seq 50); do [[ -s "$work/$1.id" ]] && break; sleep 0.1; done
  [[ -s "$work/$1.id" ]] || fail "the window of another client ($1) did not appear"
}
# No other client's window is inside Bevel's: each still stands on the root window.
none_taken_in() {  # what names...
  local what="$1" name
  shift
  for name in "$@"; do
    xwininfo -id "$(cut -d' ' -f1 "$work/$name.id")" -tree |
      grep -q "Parent window id: .* (the root window)" ||
      fail "$what: the window of another client ($name) was taken into Bevel's"
  done
}
# One named as DOSBox's windows once were, by Bevel's pid, stands before the command starts.
hostile guessed "bevel-dos-$bevel_pid EVIL" self 0

# --- Shutdown: the fade, the prompt on the text screen, a command typed there, exit, and the
# desktop built again.
xdotool mousemove --window "$window" 300 465 click 1
for _ in $(seq 60); do grep -qx "<prompt>" "$desk/commands.log" 2>/dev/null && break; sleep 0.1; done
grep -qx "<prompt>" "$desk/commands.log" || fail "Shutdown gave no prompt"
sleep 0.5
grab
expect_pixel 300 300 "$black" "the text screen of the prompt"
[[ "$(colours 0 0 200 20)" -ge 2 ]] || fail "the prompt does not show"
xdotool type --delay 30 "echo hi"
xdotool key Return
sleep 0.5
grab
[[ "$(colours 0 20 100 20)" -ge 2 ]] || fail "the command's output does not show at the prompt"

# --- While a command runs, no other client's window is taken into Bevel's, whatever it is named:
# not the one named by Bevel's pid, nor ones with the running command's own class (which only
# the user's own processes can read from its environment) from a client outside the command (one
# that names a process of the command, its shell, as its own, and one named dosbox too), or from
# a program at the prompt that is no DOSBox. Bevel's window keeps its title and the keyboard, and a DOS program
# started at the prompt still shows inside it meanwhile.
xdotool type --delay 30 "echo \"\$BEVEL_DOS_CLASS \$\$\" >$work/class.txt"
xdotool key Return
for _ in $(seq 100); do [[ -s "$work/class.txt" ]] && break; sleep 0.1; done
read -r token prompt_shell <"$work/class.txt" || true
[[ "$token" =~ ^bevel-dos-[0-9a-f]{32}$ ]] || fail "the class for DOSBox's window is no random token: $token"
hostile copied "$token EVIL" self 1
hostile claims "$token EVIL" "$prompt_shell" 2
mkdir -p "$work/bin" && cp "$work/hostile_window" "$work/bin/dosbox"
hostile named "$token EVIL" self 4 "$work/bin/dosbox"
for name in guessed copied claims named; do hostile_stands "$name"; done
sleep 1
none_taken_in "at the prompt" guessed copied claims named
xdotool type --delay 30 "$work/hostile_window \"\$BEVEL_DOS_CLASS EVIL\" self 400 $((Y + HEIGHT + 20)) $work/inside.id &"
xdotool key Return
hostile_stands inside
hostile_pids+=("$(cut -d' ' -f2 "$work/inside.id")")
sleep 1.5
none_taken_in "at the prompt" guessed copied claims named inside
xwininfo -id "$window" -children | grep -q "^ *0 children" ||
  fail "Bevel's window holds another's: $(xwininfo -id "$window" -children)"
[[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
  fail "the title with other clients' windows about: $(xdotool getwindowname "$window")"
xdotool type --delay 30 "echo typed >$work/typed.txt"
xdotool key Return
for _ in $(seq 100); do [[ -s "$work/typed.txt" ]] && break; sleep 0.1; done
[[ "$(cat "$work/typed.txt" 2>/dev/null)" == typed ]] ||
  fail "what is typed does not reach the prompt with other clients' windows about"
if command -v dosbox >/dev/null 2>&1; then
  xdotool type --delay 30 "$(dirname "$bevel")/bevel-command -c pattern.com"
  xdotool key Return
  for _ in $(seq 100); do
    grab
    [[ "$(pixel 320 100)" == "$blue" && "$(pixel 320 380)" == "$yellow" ]] && break
    sleep 0.1
  done
  expect_pixel 320 100 "$blue" "the DOS picture's top half, from the prompt"
  expect_pixel 320 380 "$yellow" "the DOS picture's bottom half, from the prompt"
  [[ "$(xdotool getwindowname "$window")" == "Bevel - PATTERN.COM" ]] ||
    fail "title while the DOS program from the prompt runs: $(xdotool getwindowname "$window")"
  none_taken_in "while DOSBox runs" guessed copied claims named inside
  xdotool key space
  dos_ended "a key in the DOS program from the prompt"
  for _ in $(seq 100); do [[ "$(xdotool getwindowname "$window")" == Bevel ]] && break; sleep 0.1; done
  [[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
    fail "the title after the DOS program from the prompt: $(xdotool getwindowname "$window")"
fi
for pid in "${hostile_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
hostile_pids=()
# Each command was told a class of its own.
classes="$(grep -c . "$desk/classes.log" || true)"
((classes >= 2)) || fail "only $classes commands were told a class for DOSBox's window"
[[ "$(sort -u "$desk/classes.log" | grep -cE '^bevel-dos-[0-9a-f]{32}$')" == "$classes" ]] ||
  fail "the commands were not told a new random class each: $(cat "$desk/classes.log")"

# --- Keys with modifiers reach a program at the prompt as xterm sends them: a recorder there
# takes the bytes of a few keys. Ctrl+@, Ctrl+^ and Ctrl+_ are typed with Shift, as on a US layout.
cat >"$work/keys.sh" <<'SH'
stty -echo -icanon -isig min 1
dd bs=1 count="$1" 2>/dev/null | od -An -tx1 -v | tr -s ' \n' ' ' >"$2.part"
mv "$2.part" "$2"
stty sane
SH
xdotool type --delay 30 "sh $work/keys.sh 38 $work/keys.txt"
xdotool key Return
sleep 0.5
xdotool key --delay 30 ctrl+Left shift+Tab alt+x ctrl+shift+F5 F1 shift+Home ctrl+space ctrl+at \
  ctrl+bracketright ctrl+backslash ctrl+asciicircum ctrl+underscore
# Characters that are on no key are bound to one for a moment; slowly, so the window reads the
# key while the binding stands.
xdotool type --delay 250 "é€"
for _ in $(seq 100); do [[ -s "$work/keys.txt" ]] && break; sleep 0.1; done
expected=" 1b 5b 31 3b 35 44 1b 5b 5a 1b 78 1b 5b 31 35 3b 36 7e 1b 4f 50 1b 5b 31 3b 32 48"
expected+=" 00 00 1d 1c 1e 1f c3 a9 e2 82 ac "
[[ "$(cat "$work/keys.txt" 2>/dev/null)" == "$expected" ]] ||
  fail "keys at the prompt: got '$(cat "$work/keys.txt" 2>/dev/null)', expected '$expected'"
# --- X's selections, with xclip for the other programs: a drag over the text screen selects,
# drawn reversed, and the primary selection holds the text; a middle click and Shift+Insert paste
# what another program selected, Ctrl+Shift+V the clipboard.
if command -v xclip >/dev/null 2>&1; then
  xdotool type --delay 30 "clear; echo 'pick these words'"
  xdotool key Return
  sleep 0.5
  # Row 0 is "pick these words"; a cell is 8 by 19.2 pixels at scale 1: "these" is columns 5 to 9.
  xdotool mousemove --window "$window" 42 9 mousedown 1
  xdotool mousemove --window "$window" 60 9 mousemove --window "$window" 77 9 mouseup 1
  for _ in $(seq 50); do
    [[ "$(xclip -o -selection primary 2>/dev/null)" == these ]] && break
    sleep 0.1
  done
  [[ "$(xclip -o -selection primary 2>/dev/null)" == these ]] ||
    fail "a drag selected '$(xclip -o -selection primary 2>/dev/null)', not 'these'"
  grab
  expect_pixel $((5 * 8 + 7)) 1 "$grey" "a selected cell, reversed"
  expect_pixel $((4 * 8 + 7)) 1 "$black" "the cell before the selection"
  printf 'echo middle >%s' "$work/pasted.txt" | xclip -i -selection primary
  xdotool mousemove --window "$window" 300 300 click 2
  sleep 0.3
  xdotool key Return
  for _ in $(seq 50); do [[ -s "$work/pasted.txt" ]] && break; sleep 0.1; done
  [[ "$(cat "$work/pasted.txt" 2>/dev/null)" == middle ]] ||
    fail "a middle click pasted nothing of the primary selection"
  printf 'echo insert >>%s' "$work/pasted.txt" | xclip -i -selection primary
  printf 'echo clipboard >>%s' "$work/pasted.txt" | xclip -i -selection clipboard
  xdotool key shift+Insert
  sleep 0.3
  xdotool key Return
  sleep 0.3
  xdotool key ctrl+shift+v
  sleep 0.3
  xdotool key Return
  for _ in $(seq 50); do (($(wc -l <"$work/pasted.txt") >= 3)) && break; sleep 0.1; done
  [[ "$(cat "$work/pasted.txt")" == $'middle\ninsert\nclipboard' ]] ||
    fail "Shift+Insert and Ctrl+Shift+V pasted: $(cat "$work/pasted.txt")"
fi

# --- The bell flashes the picture reversed for a moment: the black of an empty screen shows white.
xdotool type --delay 30 "clear"
xdotool key Return
sleep 0.5
"$work/frame_colours" "$window" 300 300 20 20 10 0xffffff >"$work/flash.txt" &
flash_pid=$!
sleep 0.3
xdotool type --delay 30 "printf '\\a'"
xdotool key Return
wait "$flash_pid" || fail "the bell did not flash the picture: $(tr '\n' ' ' <"$work/flash.txt")"

# Ctrl+\ quits the program in the foreground.
xdotool type --delay 30 "sleep 324.$$; echo status \$? >$work/quit.txt"
xdotool key Return
for _ in $(seq 100); do pgrep -f "sleep 324.$$" >/dev/null && break; sleep 0.1; done
pgrep -f "sleep 324.$$" >/dev/null || fail "the command typed at the prompt did not start"
xdotool key ctrl+backslash
for _ in $(seq 100); do [[ -s "$work/quit.txt" ]] && break; sleep 0.1; done
[[ "$(cat "$work/quit.txt" 2>/dev/null)" == "status 131" ]] ||
  fail "Ctrl+\\ did not quit the program (quit.txt: $(cat "$work/quit.txt" 2>/dev/null))"
xdotool type --delay 30 "exit"
xdotool key Return
sleep 1
grab
expect_pixel 300 230 "$(tile 300)" "the desktop after leaving the prompt"
expect_pixel 450 468 "$grey" "the taskbar after leaving the prompt"

# --- Closing the window while a command runs hangs the command up and ends Bevel with status 0.
xdotool mousemove --window "$window" 300 465 click 1
sleep 2.5
xdotool type --delay 30 "sleep 321.$$"
xdotool key Return
for _ in $(seq 100); do pgrep -f "sleep 321.$$" >/dev/null && break; sleep 0.1; done
pgrep -f "sleep 321.$$" >/dev/null || fail "the command typed at the prompt did not start"

# Waits up to 5 s for Bevel to end after `what`; sets `status` to its exit status.
wait_for_end() {  # what
  for _ in $(seq 50); do kill -0 "$bevel_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$bevel_pid" 2>/dev/null; then fail "bevel still runs after $1"; fi
  status=0
  wait "$bevel_pid" || status=$?
  bevel_pid=""
}

# --- Closing the window ends Bevel with status 0 at once.
"$work/close_window" "$window"
wait_for_end "its window was closed"
[[ "$status" == 0 ]] || fail "closing the window gave status $status"
for _ in $(seq 100); do pgrep -f "sleep 321.$$" >/dev/null || break; sleep 0.1; done
if pgrep -f "sleep 321.$$" >/dev/null; then fail "the running command was not hung up"; fi
# --- Stop signals end Bevel as closing the window does, with status 128 + the signal's number:
# TERM on the desktop, and HUP while the prompt holds a job that ignores the hang-up.
# The starts from here on read the window's settings from a folder of the test's own, and
# open at scale 1 unless scale_option says otherwise.
scale_option=(--scale 1)
start_bevel() {
  ( cd "$desk" && COMSPEC="$desk/record.sh" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" \
      exec "$bevel" "${scale_option[@]}" --drive-c "$desk" ) \
    >"$work/bevel.out" 2>"$work/bevel.err" &
  bevel_pid=$!
  window=""
  for _ in $(seq 100); do
    window="$(xdotool search --pid "$bevel_pid" --name '^Bevel$' 2>/dev/null | head -1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window named Bevel appeared"
  sleep 1
}
end_by_signal() {  # signal expected-status
  kill -"$1" "$bevel_pid"
  wait_for_end "SIG$1"
  [[ "$status" == "$2" ]] || fail "SIG$1 gave status $status, expected $2"
}
start_bevel
end_by_signal TERM 143

start_bevel
prompts="$(grep -cx "<prompt>" "$desk/commands.log" || true)"
xdotool mousemove --window "$window" 300 465 click 1
for _ in $(seq 100); do
  (("$(grep -cx "<prompt>" "$desk/commands.log" || true)" > prompts)) && break
  sleep 0.1
done
sleep 0.5
xdotool type --delay 30 "(trap '' HUP; exec sleep 322.$$) &"
xdotool key Return
for _ in $(seq 100); do pgrep -f "sleep 322.$$" >/dev/null && break; sleep 0.1; done
pgrep -f "sleep 322.$$" >/dev/null || fail "the job typed at the prompt did not start"
end_by_signal HUP 129
if pgrep -f "sleep 322.$$" >/dev/null; then fail "the job ignoring SIGHUP outlived Bevel"; fi

# --- A window another client destroys outright (no close request) is a closed one: status 0,
# and no X error.
start_bevel
xdotool windowclose "$window"
wait_for_end "its window was destroyed"
[[ "$status" == 0 ]] || fail "destroying the window gave status $status: $(cat "$work/bevel.err")"
if grep -q "X Error" "$work/bevel.err"; then fail "destroying the window: $(cat "$work/bevel.err")"; fi

# --- The renderer path: SDL puts a new X window behind Bevel's for it, which is no lost window.
# (Under the leak checker: the GL driver SDL loads for the renderer leaks, and is unloaded before
# the check, so no suppression can name it; this run alone does without the check.)
saved_lsan="${LSAN_OPTIONS-}"
export BEVEL_PRESENT=renderer LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
start_bevel
unset BEVEL_PRESENT
export LSAN_OPTIONS="$saved_lsan"
kill -0 "$bevel_pid" 2>/dev/null || fail "bevel ended early with BEVEL_PRESENT=renderer"
"$work/close_window" "$window"
wait_for_end "the renderer's window was closed"
[[ "$status" == 0 ]] || fail "closing the renderer's window gave status $status"

if command -v dosbox >/dev/null 2>&1; then
  # --- Closing the window while a DOS program shows inside it ends DOSBox and Bevel (status 0).
  start_bevel
  run_dos "pattern.com"
  for _ in $(seq 100); do grab; [[ "$(pixel 320 100)" == "$blue" ]] && break; sleep 0.1; done
  [[ "$(pixel 320 100)" == "$blue" ]] || fail "the DOS picture did not show after a new start"
  "$work/close_window" "$window"
  wait_for_end "its window was closed while a DOS program ran"
  [[ "$status" == 0 ]] || fail "closing the window while a DOS program ran gave status $status"
  dos_ended "Bevel's window was closed"

  # --- Where Bevel cannot take DOSBox's window in (BEVEL_DOS_WINDOW=own stands for a window
  # system other than X11), DOSBox opens its own and Bevel's screen says so meanwhile: one line
  # in the middle of a black screen.
  dos_in_own_window() {  # what
    run_dos "hello.com"
    own=""
    for _ in $(seq 100); do own="$(others_shown)"; [[ -n "$own" ]] && break; sleep 0.1; done
    [[ -n "$own" ]] || fail "$1: DOSBox opened no window of its own"
    sleep 0.5
    grab
    [[ "$(colours 0 0 640 200)" == 1 && "$(colours 0 260 640 220)" == 1 ]] ||
      fail "$1: Bevel's screen shows more than one line while DOSBox has its own window"
    [[ "$(pixel 5 5)" == "$black" && "$(colours 0 200 640 60)" -ge 2 ]] ||
      fail "$1: Bevel's screen does not say where the DOS program runs"
    [[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
      fail "$1: the title with DOSBox in its own window: $(xdotool getwindowname "$window")"
    # DOSBox's own window is given the keyboard first, as a window manager would on a click.
    # (xdotool may meet the window already gone once the key ended the program.)
    for _ in 1 2 3; do
      xdotool windowfocus "$(head -1 <<<"$own")" key space 2>/dev/null || true
      for _ in $(seq 20); do pgrep -f "^dosbox .*$work/tmp" >/dev/null || break; sleep 0.1; done
      pgrep -f "^dosbox .*$work/tmp" >/dev/null || break
    done
    dos_ended "a key in its own window ($1)"
    shows_hello "after DOSBox's own window ($1)"
    "$work/close_window" "$window"
    wait_for_end "its window was closed after DOSBox's own window ($1)"
  }
  BEVEL_DOS_WINDOW=own start_bevel
  dos_in_own_window "BEVEL_DOS_WINDOW=own"

  # --- On a server that cannot tell which process made a window (no X-Resource extension) no
  # window is taken in: DOSBox opens its own, as on another window system.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -extension X-Resource \
    3>"$work/bare_display" >"$work/bare_xvfb.log" 2>&1 &
  bare_xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$work/bare_display" ]] && break; sleep 0.05; done
  [[ -s "$work/bare_display" ]] || fail "Xvfb without X-Resource did not start"
  saved_display="$DISPLAY"
  export DISPLAY=":$(head -1 "$work/bare_display")"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  if xdpyinfo -queryExtensions | grep -q X-Resource; then fail "Xvfb kept X-Resource"; fi
  start_bevel
  dos_in_own_window "without X-Resource"
  export DISPLAY="$saved_display"
  kill "$bare_xvfb_pid"
  bare_xvfb_pid=""

  # --- Under a window manager (openbox), started before Bevel and while it runs, DOS programs in
  # a row: it frames or maps each new window of DOSBox's before Bevel sees it. Each program shows
  # inside Bevel's window and takes keys, or shows in a window of its own with the line on
  # Bevel's screen; never a black screen that takes no keys.
  if command -v openbox >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/wm_display" >"$work/wm_xvfb.log" 2>&1 &
    wm_xvfb_pid=$!
    for _ in $(seq 100); do [[ -s "$work/wm_display" ]] && break; sleep 0.05; done
    [[ -s "$work/wm_display" ]] || fail "the window manager's Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/wm_display")"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    start_wm() {
      HOME="$home" openbox >"$work/openbox.log" 2>&1 &
      wm_pid=$!
      wm_check() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" == *"window id"* ]]; }
      for _ in $(seq 50); do wm_check && break; sleep 0.1; done
      wm_check || fail "openbox did not start: $(cat "$work/openbox.log")"
      sleep 0.5
    }
    stop_wm() {
      kill "$wm_pid"
      wait "$wm_pid" 2>/dev/null || true
      wm_pid=""
    }
    # The windows of the running DOS program's DOSBox, and whether one is inside Bevel's.
    dosbox_windows() { xdotool search --classname "^bevel-dos-[0-9a-f]{32} $1\$" 2>/dev/null || true; }
    dosbox_inside() {  # program
      local id
      for id in $(dosbox_windows "$1"); do
        [[ "$(xwininfo -id "$id" -tree 2>/dev/null || true)" == *"Parent window id: $(printf '0x%x' "$window") "* ]] &&
          return 0
      done
      return 1
    }
    inside_runs=0
    own_runs=0
    # Waits for the picture inside Bevel's window or DOSBox's own window with the line, and ends
    # the program with a key; sets `shown` to inside or own.
    dos_shows() {  # what
      shown=""
      for _ in $(seq 100); do
        grab
        if [[ "$(pixel 320 100)" == "$blue" && "$(pixel 320 380)" == "$yellow" ]] &&
          dosbox_inside PATTERN.COM; then
          shown=inside
          break
        fi
        if ! dosbox_inside PATTERN.COM && [[ "$(pixel 5 5)" == "$black" &&
          "$(colours 0 200 640 60)" -ge 2 && "$(colours 0 0 640 200)" == 1 ]]; then
          shown=own
          break
        fi
        sleep 0.1
      done
      case "$shown" in
        inside)
          inside_runs=$((inside_runs + 1))
          [[ "$(xdotool getwindowname "$window")" == "Bevel - PATTERN.COM" ]] ||
            fail "$1: the title while the DOS program shows: $(xdotool getwindowname "$window")"
          xdotool key space
          ;;
        own)
          own_runs=$((own_runs + 1))
          xdotool windowfocus "$(dosbox_windows PATTERN.COM | head -1)" key space 2>/dev/null || true
          ;;
        *)
          fail "$1: neither the DOS picture in Bevel's window nor DOSBox's own window with the line"
          ;;
      esac
      dos_ended "a key ($1, $shown)"
      sleep 0.3
    }
    dos_runs() {  # what count
      local run
      for run in $(seq "$2"); do
        run_dos "pattern.com"
        dos_shows "$1, run $run"
        grab
        expect_pixel 300 230 "$(tile 300)" "the desktop after the DOS program ($1, run $run)"
      done
    }
    start_wm
    start_bevel
    dos_runs "openbox started before Bevel" 3
    # The logo stays out of sight here too.
    "$work/frame_colours" "$window" 0 0 640 480 20 0x0000aa 0xffff55 >"$work/first_frames.txt" &
    frames_pid=$!
    run_dos "pattern.com"
    wait "$frames_pid" || fail "under openbox the DOS picture never showed whole"
    [[ "$(grep -v done "$work/first_frames.txt" | grep -cvxE '000000|0000aa|ffff55')" == 0 ]] ||
      fail "under openbox more than black and the program's picture showed before it: $(tr '\n' ' ' <"$work/first_frames.txt")"
    dos_shows "openbox started before Bevel, the first frames looked at"
    "$work/close_window" "$window"
    wait_for_end "its window was closed under openbox"
    stop_wm

    start_bevel
    run_dos "pattern.com"
    dos_shows "no window manager yet"
    # A window manager that starts while a DOS program shows leaves it inside Bevel's window.
    run_dos "pattern.com"
    for _ in $(seq 100); do grab; [[ "$(pixel 320 380)" == "$yellow" ]] && dosbox_inside PATTERN.COM && break; sleep 0.1; done
    dosbox_inside PATTERN.COM || fail "the DOS program did not show inside Bevel's window without openbox"
    start_wm
    dos_shows "openbox started while the DOS program showed"
    dos_runs "openbox started while Bevel ran" 3
    "$work/close_window" "$window"
    wait_for_end "its window was closed after openbox started"
    stop_wm
    echo "NOTE: under openbox $inside_runs DOS programs showed inside Bevel's window, $own_runs in their own"
    ((inside_runs > 0)) || fail "under openbox no DOS program showed inside Bevel's window"
    export DISPLAY="$saved_display"
    kill "$wm_xvfb_pid"
    wm_xvfb_pid=""
  else
    echo "NOTE: openbox is not installed; the runs under a window manager are left out"
  fi
fi

# --- The full desktop: a prompt left in a folder without OS.INI rebuilds the desktop from the
# desktop folder, and the title says so for a few seconds.
echo "MODE=FULL" >>"$desk/OS.INI"
mkdir -p "$work/bare"
start_bevel
if command -v dosbox >/dev/null 2>&1; then
  # --- On the full desktop the text a DOS program leaves stands until a key, "Press any key to
  # return to the desktop" under it; then the desktop is back.
  run_full() {  # typed-line
    xdotool mousemove --window "$window" 20 465 click 1
    sleep 0.5
    grab
    expect_pixel 300 230 "$grey" "the Run dialog for $1"
    xdotool type --delay 30 "$1"
    xdotool key Return
    xdotool mousemove --window "$window" 300 200
  }
  grab
  expect_pixel 300 230 "$(tile 300)" "the full desktop"
  run_full "hello.com"
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowname "$window")" == "Bevel - HELLO.COM" ]] && break
    sleep 0.1
  done
  sleep 1
  xdotool key space
  dos_ended "a key in the text-mode program on the full desktop"
  # (The text screen's 25 rows fill the window's 480: a row is 19.2 pixels high.)
  for _ in $(seq 30); do grab; [[ "$(colours 0 20 400 18)" -ge 2 ]] && break; sleep 0.1; done
  [[ "$(pixel 300 230)" == "$black" && "$(colours 0 0 100 19)" -ge 2 &&
    "$(colours 0 20 400 18)" -ge 2 && "$(colours 0 39 640 441)" == 1 ]] ||
    fail "the text a DOS program left and the prompt under it do not show on the full desktop"
  xdotool key space
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the full desktop after the text a DOS program left"

  # --- COMMAND.COM is DOSBox's own prompt inside Bevel's window: DIR into a file, then EXIT
  # ends DOSBox, and the desktop is back at once.
  rm -f "$desk/LIST.TXT" "$desk/list.txt"
  run_full "command.com"
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowname "$window")" == "Bevel - COMMAND.COM" ]] && break
    sleep 0.1
  done
  [[ "$(xdotool getwindowname "$window")" == "Bevel - COMMAND.COM" ]] ||
    fail "COMMAND.COM's prompt does not show in Bevel's window: $(xdotool getwindowname "$window")"
  sleep 1.5
  xdotool type --delay 60 "dir > list.txt"
  xdotool key Return
  for _ in $(seq 50); do [[ -s "$desk/LIST.TXT" ]] && break; sleep 0.1; done
  grep -q "Directory of C:" "$desk/LIST.TXT" 2>/dev/null ||
    fail "DIR at COMMAND.COM's prompt wrote no listing: $(ls "$desk")"
  grep -Eq "^OS +INI" "$desk/LIST.TXT" || fail "the listing does not show drive C:: $(cat "$desk/LIST.TXT")"
  xdotool type --delay 60 "exit"
  xdotool key Return
  dos_ended "EXIT at COMMAND.COM's prompt"
  sleep 0.5
  grab
  expect_pixel 300 230 "$(tile 300)" "the full desktop after EXIT at COMMAND.COM's prompt"
  [[ "$(xdotool getwindowname "$window")" == Bevel ]] ||
    fail "the title after COMMAND.COM: $(xdotool getwindowname "$window")"
fi

prompts="$(grep -cx "<prompt>" "$desk/commands.log" || true)"
xdotool mousemove --window "$window" 300 465 click 1
sleep 0.5
xdotool key Return  # the full desktop asks first: Enter takes the command prompt
for _ in $(seq 100); do
  (("$(grep -cx "<prompt>" "$desk/commands.log" || true)" > prompts)) && break
  sleep 0.1
done
sleep 0.5
xdotool type --delay 30 "cd $work/bare"
xdotool key Return
sleep 0.5
xdotool type --delay 30 "exit"
xdotool key Return
notice="Bevel - no OS.INI in $(realpath "$work/bare"): the desktop is rebuilt from $(realpath "$desk")"
for _ in $(seq 50); do [[ "$(xdotool getwindowname "$window")" == "$notice" ]] && break; sleep 0.1; done
title="$(xdotool getwindowname "$window")"
[[ "$title" == "$notice" ]] || fail "title after leaving the prompt in $work/bare: $title"
grab
expect_pixel 300 230 "$(tile 300)" "the desktop rebuilt from the desktop folder"
"$work/close_window" "$window"
wait_for_end "its window was closed on the full desktop"
[[ "$status" == 0 ]] || fail "the full desktop rebuilt from its folder ended with status $status"
# --- The Control Panel's window scale: 1x chosen there sizes the window so at once, and the
# user's window.ini keeps it for the next start; --scale on the command line wins over it.
# (This screen fits 2x, the largest, so a start without either opens at 2x.)
window_size() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${WIDTH}x${HEIGHT}"
}
expect_size() {  # size what
  local got=""
  for _ in $(seq 100); do
    got="$(window_size)"
    [[ "$got" == "$1" ]] && return 0
    sleep 0.1
  done
  fail "$2: the window is $got, expected $1"
}
close_and_wait() {  # what
  "$work/close_window" "$window"
  wait_for_end "$1"
  [[ "$status" == 0 ]] || fail "$1: status $status"
}
scale_option=()
start_bevel
expect_size 1280x960 "a start without --scale or window.ini"
xdotool mousemove --window "$window" 400 930 click 1
sleep 0.5
xdotool key Tab Tab Tab Right Return
expect_size 640x480 "1x chosen in the Control Panel"
grep -qx "SCALE=1" "$work/config/bevel/window.ini" ||
  fail "window.ini after 1x was chosen: $(cat "$work/config/bevel/window.ini" 2>&1)"
grab
expect_pixel 300 230 "$(tile 300)" "the desktop in the window at its new size"
close_and_wait "its window was closed after 1x was chosen"
start_bevel
expect_size 640x480 "the next start, with SCALE=1 in window.ini"
close_and_wait "its window was closed at the scale window.ini gives"
scale_option=(--scale 2)
start_bevel
expect_size 1280x960 "--scale 2 with SCALE=1 in window.ini"
close_and_wait "its window was closed at the scale --scale gives"
scale_option=(--scale 1)

echo "PASS: window end to end"
