#!/bin/sh
# Whole-process headless matches: simulated match seconds per CPU second, start-up included,
# for an eight-drone 180 s match on every map. Times each run with farm-bench when it is
# there (medians of paired runs), otherwise with the shell's own clock. Reports; asserts
# nothing.
#   bench/headless_matches.sh [BINARY] [RUNS]
set -eu
binary=${1:-build/rotorbrawl}
runs=${2:-7}
seconds=180
for map in $("$binary" --list-maps); do
  if command -v farm-bench >/dev/null 2>&1; then
    cpu=$(farm-bench -n "$runs" --timeout 600 -- "$binary" --headless --map "$map" --seed 7 2>&1 |
          awk '/^A cpu s/ {print $4}')
  else
    start=$(date +%s.%N)
    "$binary" --headless --map "$map" --seed 7 >/dev/null 2>&1
    cpu=$(echo "$(date +%s.%N) - $start" | bc)
  fi
  echo "$map: median $cpu CPU s per match, $(echo "$seconds / $cpu" | bc) match seconds per CPU second"
done
