#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The library against the search and against unzip, on the archive of the search benchmark:
#     bench/library_vs_search.sh BIN_DIR AOZORA_DIR [ARCHIVE_DIR]
# 1. kesto-index --library over the folders of logs, against kesto-index --search for a rare
#    word over the same folders (both read every byte once).
# 2. The same logs packed into .zip files (deflate, one per folder): kesto-index --library of
#    the zips, against one unzip -p per zip run side by side on every core (xargs -P), their
#    output thrown away.
# 3. The resident memory of every entry kept, as the library window keeps them.
# Each time is the best of ROUNDS runs (9 by default) on a warm page cache.
set -eu
bin=$1
aozora=$2
archive=${3:-/tmp/kesto-search-archive}
zips=${archive}-zips
rounds=${ROUNDS:-9}
cores=$(nproc)

[ -d "$archive" ] || "$bin/kesto_search_archive" "$aozora" "$archive" 320
if [ ! -d "$zips" ]; then
  mkdir -p "$zips"
  python3 - "$archive" "$zips" <<'PY'
import os, sys, zipfile
archive, zips = sys.argv[1], sys.argv[2]
for folder in sorted(os.listdir(archive)):
    with zipfile.ZipFile(os.path.join(zips, folder + '.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(os.path.join(archive, folder))):
            z.write(os.path.join(archive, folder, name), folder + '/' + name)
PY
fi

# The best wall time in seconds of ROUNDS runs of the shell command "$1", output thrown away
# (nanosecond clock: a run takes a fraction of a second).
best() {
  best_wall=1e9
  i=0
  while [ $i -lt "$rounds" ]; do
    start=$(date +%s%N)
    sh -c "$1" >/dev/null
    end=$(date +%s%N)
    best_wall=$(echo "$start $end $best_wall" | awk '{t = ($2 - $1) / 1e9; print (t < $3 ? t : $3)}')
    i=$((i + 1))
  done
  echo "$best_wall"
}

printf 'archive: %s bytes in %s files; zips: %s bytes in %s files; %s cores\n' \
  "$(du -sb "$archive" | cut -f1)" "$(find "$archive" -type f | wc -l)" \
  "$(du -sb "$zips" | cut -f1)" "$(find "$zips" -type f | wc -l)" "$cores"

library=$(best "'$bin/kesto-index' --library --cp932 '$archive'")
search=$(best "'$bin/kesto-index' --search PCS123 '$archive'")
echo "library $library search $search" |
  awk '{printf "folders: library %.3f s, search for a rare word %.3f s, ratio %.2f\n", $2, $4, $2 / $4}'

zip_library=$(best "'$bin/kesto-index' --library --cp932 '$zips'")
unzip_all=$(best "ls '$zips'/*.zip | xargs -P $cores -n 1 unzip -p")
echo "library $zip_library unzip $unzip_all" |
  awk '{printf "zips: library %.3f s, unzip -p side by side %.3f s, ratio %.2f\n", $2, $4, $2 / $4}'

"$bin/kesto_library_memory" "$archive"
"$bin/kesto_library_memory" "$zips"
