#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Folder search: kesto-index --search against ripgrep's own CP932 search on the same archive.
#     bench/search_vs_rg.sh BIN_DIR AOZORA_DIR [ARCHIVE_DIR [SMALL_DIR]]
# Builds an archive of about 320 MB of session logs from the Aozora texts (once; it is kept in
# ARCHIVE_DIR, /tmp/kesto-search-archive by default), and one of about 100 000 logs of a dozen
# lines in folders of 1 000 (SMALL_DIR, /tmp/kesto-small-archive), then times each search
# several times,
# both programs taking turns on a warm page cache, and prints the best wall time of each with
# the ratio. In exact mode the matching line counts of the two must agree; the folded count is
# set beside rg -i's, which folds case but not width.
# SKIP_SMALL=1 leaves out the archive of small files.
# With BEFORE=DIR, the kesto-index in DIR (an earlier build) is timed too, in turn with the
# other two, and its processor time ratio to ripgrep's is printed beside (before_cpu_ratio).
set -eu
before=${BEFORE:-}
bin=$1
aozora=$2
archive=${3:-/tmp/kesto-search-archive}
small=${4:-/tmp/kesto-small-archive}
rounds=${ROUNDS:-5}

if ! command -v rg >/dev/null 2>&1; then
  echo "search_vs_rg: ripgrep (rg) is not installed; skipped"
  exit 0
fi
[ -d "$archive" ] || "$bin/kesto_search_archive" "$aozora" "$archive" 320
bytes=$(du -sb "$archive" | cut -f1)

# "WALL CPU": the best wall time (to the millisecond) and the best processor time (user +
# system, to 10 ms) in seconds of running "$@" with its output thrown away. On a machine shared with other work the wall time
# swings with what else runs; the processor time shows the work itself.
best() {
  best_wall=1e9
  best_cpu=1e9
  i=0
  while [ $i -lt "$rounds" ]; do
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$timing" "$@" >/dev/null
    end=$(date +%s%N)
    read -r user system <"$timing"
    wall=$(echo "$start $end" | awk '{printf "%.4f", ($2 - $1) / 1e9}')
    best_wall=$(echo "$wall $best_wall" | awk '{print ($1 < $2 ? $1 : $2)}')
    best_cpu=$(echo "$user $system $best_cpu" | awk '{t = $1 + $2; print (t < $3 ? t : $3)}')
    i=$((i + 1))
  done
  echo "$best_wall $best_cpu"
}
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

printf 'archive: %s bytes, %s files, %s cores\n' "$bytes" "$(find "$archive" -type f | wc -l)" \
  "$(nproc)"
printf '%-14s %8s %8s %6s %9s %9s %6s %10s %10s' search kesto_s rg_s ratio kesto_cpu \
  rg_cpu ratio kesto_lines rg_lines
if [ -n "$before" ]; then printf ' %9s %6s %6s' before_s ratio cpu_ratio; fi
printf '\n'

for pattern in ところ PCS123 A 明治; do
  for mode in exact fold; do
    if [ "$mode" = fold ]; then
      kesto_lines=$("$bin/kesto-index" --search "$pattern" --fold "$archive" | tail -n 1 | cut -f2)
      rg_lines=$(rg -E shift_jis -c -i "$pattern" "$archive" | awk -F: '{s += $NF} END {print s + 0}')
      kesto=$(best "$bin/kesto-index" --search "$pattern" --fold "$archive")
    else
      kesto_lines=$("$bin/kesto-index" --search "$pattern" "$archive" | tail -n 1 | cut -f2)
      rg_lines=$(rg -E shift_jis -c "$pattern" "$archive" | awk -F: '{s += $NF} END {print s + 0}')
      kesto=$(best "$bin/kesto-index" --search "$pattern" "$archive")
    fi
    # the comparison is with ripgrep's plain search in both modes
    rg=$(best rg -E shift_jis -c "$pattern" "$archive")
    earlier="0 0"
    if [ -n "$before" ]; then
      if [ "$mode" = fold ]; then
        earlier=$(best "$before/kesto-index" --search "$pattern" --fold "$archive")
      else
        earlier=$(best "$before/kesto-index" --search "$pattern" "$archive")
      fi
    fi
    echo "$mode $pattern $kesto $rg $kesto_lines $rg_lines $earlier" | awk -v before="$before" '{
      printf "%-14s %8.3f %8.3f %6.2f %9.3f %9.3f %6.2f %10s %10s", $1 " " $2, $3, $5, $3 / $5,
             $4, $6, $4 / $6, $7, $8
      if (before != "") printf " %9.3f %6.2f %6.2f", $9, $9 / $5, $10 / $6
      printf "\n" }' 
  done
done

[ -n "${SKIP_SMALL:-}" ] && exit 0
# Many small files: the whole machine, then fewer cores (more cores must never be slower).
[ -d "$small" ] || "$bin/kesto_search_archive" "$aozora" "$small" 160 12 1000 >/dev/null
printf '\nsmall files: %s files\n' "$(find "$small" -type f | wc -l)"
printf '%-14s %8s %8s %6s\n' cores kesto_s rg_s ratio
cores=$(nproc)
for count in "$cores" 8 4; do
  [ "$count" -le "$cores" ] || continue
  set -- taskset -c "0-$((count - 1))"
  kesto=$(best "$@" "$bin/kesto-index" --search ところ "$small")
  rg=$(best "$@" rg -E shift_jis -c ところ "$small")
  echo "$count $kesto $rg" | awk '{ printf "%-14s %8.3f %8.3f %6.2f\n", $1, $2, $4, $2 / $4 }'
done
