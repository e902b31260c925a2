#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the screenshot program and makes the README's pictures in docs/ from the shipped
# sample log, on Qt's offscreen platform (no display needed).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_SCREENSHOTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target kesto_screenshots
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/scripts/kesto_screenshots" "$root/docs" \
    "$root/samples/PCVAN0101.LOG"
# The first printed page as a picture.
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$root/docs/contents-print.pdf" \
    "$root/docs/contents-print-page"
