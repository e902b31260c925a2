#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Export and package checking against the plain tools on the same files, all cores each:
#     bench/export_vs_iconv.sh BIN_DIR AOZORA_DIR [ARCHIVE_DIR [OUTPUT_DIR]]
# Builds an archive of about 320 MB of session logs from the Aozora texts (once; it is kept in
# ARCHIVE_DIR, /tmp/kesto-export-archive by default), then times, each several times on a warm
# page cache and into an emptied OUTPUT_DIR (/tmp/kesto-export-out by default, which should be
# on the disk that matters: both sides write real files there):
#   kesto-index --export text and --export html  against  iconv -c -f CP932 -t UTF-8 -o OUT FILE,
#       one iconv per file, as many side by side as there are cores (xargs -P);
#   kesto-index --verify of a package of the archive  against  sha256sum of the package's
#       files, one per file, side by side the same way.
# Prints the best wall time of each with the ratio to its plain tool.
set -eu
bin=$1
aozora=$2
archive=${3:-/tmp/kesto-export-archive}
out=${4:-/tmp/kesto-export-out}
rounds=${ROUNDS:-5}
cores=$(nproc)

[ -d "$archive" ] || "$bin/kesto_search_archive" "$aozora" "$archive" 320 >/dev/null
bytes=$(du -sb "$archive" | cut -f1)
files=$(find "$archive" -type f -name '*.LOG' | wc -l)
mkdir -p "$out"
timing=$(mktemp)
pairs=$(mktemp)
trap 'rm -f "$timing" "$pairs"' EXIT

# The iconv runs: "OUT IN" a line, OUT a flat name in the output folder.
find "$archive" -type f -name '*.LOG' | sort | awk -v out="$out/iconv" '{
    name = $0; gsub("/", "_", name); print out "/" name ".txt", $0 }' >"$pairs"

# Best wall time in seconds of "$@", each round into an emptied output folder (not timed).
best() {
  best_wall=1e9
  i=0
  while [ $i -lt "$rounds" ]; do
    rm -rf "$out/kesto" "$out/iconv"
    mkdir -p "$out/iconv"
    sync
    /usr/bin/time -f '%e' -o "$timing" "$@" >/dev/null
    read -r wall <"$timing"
    best_wall=$(echo "$wall $best_wall" | awk '{print ($1 < $2 ? $1 : $2)}')
    i=$((i + 1))
  done
  echo "$best_wall"
}

iconv_all="xargs -P $cores -L 1 iconv -c -f CP932 -t UTF-8 -o <$pairs"
sha256_all="find $out/bag -type f | xargs -P $cores -n 1 sha256sum"

printf 'archive: %s bytes, %s files, %s cores, output in %s\n' "$bytes" "$files" "$cores" "$out"
printf '%-22s %8s %8s %6s %8s\n' run kesto_s tool_s ratio target
iconv_s=$(best sh -c "$iconv_all")
text_s=$(best "$bin/kesto-index" --export text --output "$out/kesto" "$archive")
html_s=$(best "$bin/kesto-index" --export html --output "$out/kesto" "$archive")
echo "$text_s $iconv_s" | awk '{printf "%-22s %8.3f %8.3f %6.2f %8s\n", "text vs iconv", $1, $2, $1 / $2, "0.80"}'
echo "$html_s $iconv_s" | awk '{printf "%-22s %8.3f %8.3f %6.2f %8s\n", "html vs iconv", $1, $2, $1 / $2, "1.50"}'

rm -rf "$out/bag"
"$bin/kesto-index" --export text --bag --output "$out/bag" "$archive" >/dev/null
verify_s=$(best "$bin/kesto-index" --verify "$out/bag")
sha_s=$(best sh -c "$sha256_all")
echo "$verify_s $sha_s" | awk '{printf "%-22s %8.3f %8.3f %6.2f %8s\n", "verify vs sha256sum", $1, $2, $1 / $2, "1.20"}'
rm -rf "$out/bag" "$out/kesto" "$out/iconv"
