#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Rebuilds the shipped samples from their UTF-8 sources: code page 932 with CR LF line ends,
# as the old terminal programs wrote them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for source in "$here"/source/*.utf8; do
    target="$here/$(basename "$source" .utf8)"
    sed 's/$/\r/' "$source" | iconv -f UTF-8 -t CP932 >"$target"
done
