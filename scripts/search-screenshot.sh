#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The picture of the search window for the README: the real program's search window on a
# virtual X display with a window manager (Xvfb and openbox), after a folder search of the
# shipped sample log and two more logs made from it and from an Aozora text, grabbed from the
# screen with ImageMagick's import. Needs xvfb, openbox and imagemagick.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
display=${SCREENSHOT_DISPLAY:-:6}
cmake -S "$root" -B "$build" -DKESTO_SCREENSHOTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target kesto_screenshots
work=$(mktemp -d)
logs="$work/通信ログ"
program= wm= server=
trap 'kill $program $wm $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$logs/1991" "$logs/1992"
cp "$root/samples/PCVAN0101.LOG" "$logs/1991/PCVAN1230.LOG"
cp "$root/samples/PCVAN0101.LOG" "$logs/1992/PCVAN0105.LOG"
aozora="$root/tests/data/aozora/45630_txt_23610.txt"
if [ -f "$aozora" ]; then
    { printf '0001)=J \x8e\x8d\x82\xcc\x83\x7b\x81\x5b\x83\x68\r\n'; cat "$aozora"; } \
        > "$logs/1992/POEM.TXT" # 0001)=J 詩のボード
fi
Xvfb "$display" -screen 0 1024x640x24 -nolisten tcp &
server=$!
sleep 1
DISPLAY=$display openbox &
wm=$!
sleep 1
fifo="$work/ready"
mkfifo "$fifo"
DISPLAY=$display "$build/scripts/kesto_screenshots" --search-window "$logs" "詩" > "$fifo" &
program=$!
read -r line < "$fifo"
sleep 1
# The whole screen, then cut to the window with its frame (the screen around it is black).
DISPLAY=$display import -window root "$work/screen.png"
convert "$work/screen.png" -trim +repage "$root/docs/search-window.png"
echo "$root/docs/search-window.png"
