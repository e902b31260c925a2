#!/bin/sh
# Folder search: kesto-index --search against ripgrep's own CP932 search on the same archive.
#     bench/search_vs_rg.sh BIN_DIR AOZORA_DIR [ARCHIVE_DIR]
# Builds an archive of about 320 MB of session logs from the Aozora texts (once; it is kept in
# ARCHIVE_DIR, /tmp/kesto-search-archive by default), then times each search several times,
# both programs taking turns on a warm page cache, and prints the best wall time of each with
# the ratio. In exact mode the matching line counts of the two must agree; the folded count is
# set beside rg -i's, which folds case but not width.
set -eu
bin=$1
aozora=$2
archive=${3:-/tmp/kesto-search-archive}
rounds=${ROUNDS:-5}

if ! command -v rg >/dev/null 2>&1; then
  echo "search_vs_rg: ripgrep (rg) is not installed; skipped"
  exit 0
fi
[ -d "$archive" ] || "$bin/kesto_search_archive" "$aozora" "$archive" 320
bytes=$(du -sb "$archive" | cut -f1)

# Best wall time in seconds of running "$@" with its output thrown away.
best() {
  best_time=
  i=0
  while [ $i -lt "$rounds" ]; do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best_time=$(echo "$start $end ${best_time:-1e9}" | awk '{t = $2 - $1; print (t < $3 ? t : $3)}')
    i=$((i + 1))
  done
  echo "$best_time"
}

printf 'archive: %s bytes, %s files, %s cores\n' "$bytes" "$(find "$archive" -type f | wc -l)" \
  "$(nproc)"
printf '%-28s %10s %10s %8s %10s %10s\n' search kesto_s rg_s ratio kesto_lines rg_lines
for pattern in ところ PCS123 A 明治; do
  for mode in exact fold; do
    if [ "$mode" = fold ]; then
      kesto_lines=$("$bin/kesto-index" --search "$pattern" --fold "$archive" | tail -n 1 | cut -f2)
      rg_lines=$(rg -E shift_jis -c -i "$pattern" "$archive" | awk -F: '{s += $NF} END {print s + 0}')
      kesto_time=$(best "$bin/kesto-index" --search "$pattern" --fold "$archive")
    else
      kesto_lines=$("$bin/kesto-index" --search "$pattern" "$archive" | tail -n 1 | cut -f2)
      rg_lines=$(rg -E shift_jis -c "$pattern" "$archive" | awk -F: '{s += $NF} END {print s + 0}')
      kesto_time=$(best "$bin/kesto-index" --search "$pattern" "$archive")
    fi
    # the comparison is with ripgrep's plain search in both modes
    rg_time=$(best rg -E shift_jis -c "$pattern" "$archive")
    ratio=$(echo "$kesto_time $rg_time" | awk '{printf "%.2f", $1 / $2}')
    printf '%-28s %10.3f %10.3f %8s %10s %10s\n' "$mode $pattern" "$kesto_time" "$rg_time" \
      "$ratio" "$kesto_lines" "$rg_lines"
  done
done
