#!/bin/sh
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs every fuzz target of a fuzz build at once, each on a core of its own, for SECONDS each:
#     fuzz/run.sh BUILD_DIR SECONDS ARTIFACT_DIR
# The targets, their input limits and seed folders kept elsewhere come from
# BUILD_DIR/fuzz/targets.txt. Each grows its corpus in BUILD_DIR/corpus/<target>, starting
# from fuzz/corpus/<target> and those of its seed folders that exist; a finding is kept in
# ARTIFACT_DIR. Prints one line per target and fails when any target found something.
set -u
build=$1
seconds=$2
artifacts=$3
source_dir=$(dirname "$0")
logs=$build/fuzz/logs
mkdir -p "$logs" "$artifacts"

pids=
while read -r name max_len seeds; do
  [ -n "$name" ] || continue
  mkdir -p "$build/corpus/$name"
  more=
  for folder in $seeds; do
    [ -d "$folder" ] && more="$more $folder"
  done
  "$build/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
    -artifact_prefix="$artifacts/$name-" "$build/corpus/$name" "$source_dir/corpus/$name" \
    $more >"$logs/$name.log" 2>&1 &
  pids="$pids $!:$name"
done <"$build/fuzz/targets.txt"

status=0
for entry in $pids; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$logs/$name.log"), no finding"
  else
    echo "$name: FOUND SOMETHING (log $logs/$name.log)"
    tail -n 40 "$logs/$name.log"
    status=1
  fi
done
exit $status
