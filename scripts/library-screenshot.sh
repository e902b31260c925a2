#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The picture of the library window for the README: the real program on a virtual X display
# with a window manager (Xvfb and openbox), its library window opened with Ctrl+L and reading
# an archive of session logs made from the Aozora texts (bench/library_archive.py), a log of
# the LZH chosen and a post read, driven with xdotool and grabbed with ImageMagick's import.
# Needs xvfb, openbox, xdotool, imagemagick, zip and jlha-utils. LANG picks the locale.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
display=${SCREENSHOT_DISPLAY:-:7}
cmake --build "$build" -j "$(nproc)" --target kesto
# A short path: the window shows it.
archive=${TMPDIR:-/tmp}/通信ログ
program= wm= server=
trap 'kill $program $wm $server 2>/dev/null || true; rm -rf "$archive"' EXIT
python3 "$root/bench/library_archive.py" "$root/tests/data/aozora" "$archive"
Xvfb "$display" -screen 0 1280x820x24 -nolisten tcp &
server=$!
sleep 1
export DISPLAY="$display"
openbox &
wm=$!
sleep 1
LANG=${LANG:-ja_JP.UTF-8} QT_QPA_PLATFORM=xcb "$build/bin/kesto" &
program=$!
sleep 2
xdotool key ctrl+l
sleep 1
window=$(xdotool search --name '^ライブラリ$' | head -1)
xdotool windowactivate "$window"
xdotool windowsize "$window" 1240 740
xdotool windowmove "$window" 10 40
sleep 0.5
xdotool type --delay 5 "$archive"
xdotool key Return
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
# The logs pane, its last log (in the LZH); then a post in the entries pane, read on with Space.
xdotool mousemove $((X + 100)) $((Y + 150)) click 1
sleep 0.2
xdotool key End
sleep 0.5
xdotool mousemove $((X + 700)) $((Y + 415)) click 1
sleep 0.3
xdotool key space
sleep 0.5
import -frame -window "$window" "$root/docs/library-window.png"
echo "$root/docs/library-window.png"
