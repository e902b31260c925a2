#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Two commands timed in turn, round by round, so that a busy minute on a shared machine falls
# on both alike (search_vs_rg.sh times each program's rounds in a block):
#     bench/in_turn.sh ROUNDS "COMMAND A" "COMMAND B"
# Prints the best, the first quartile and the median wall time of each, in milliseconds, and
# the ratios B / A of the best and of the median. Output is thrown away.
set -eu
rounds=$1
first=$2
second=$3
times=$(mktemp -d)
trap 'rm -rf "$times"' EXIT
i=0
while [ "$i" -lt "$rounds" ]; do
  for which in a b; do
    if [ "$which" = a ]; then command=$first; else command=$second; fi
    start=$(date +%s%N)
    sh -c "$command" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) >>"$times/$which"
  done
  i=$((i + 1))
done
summary() {
  sort -n "$times/$1" | awk '{ t[NR] = $1 } END { print t[1], t[int(NR / 4) + 1], t[int(NR / 2) + 1] }'
}
read -r a_best a_q1 a_median <<EOF
$(summary a)
EOF
read -r b_best b_q1 b_median <<EOF
$(summary b)
EOF
printf 'A best %s q1 %s median %s ms\nB best %s q1 %s median %s ms\n' "$a_best" "$a_q1" \
  "$a_median" "$b_best" "$b_q1" "$b_median"
echo "$a_best $a_median $b_best $b_median" |
  awk '{ printf "B / A: best %.2f, median %.2f\n", $3 / $1, $4 / $2 }'
