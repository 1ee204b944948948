#!/bin/sh
# Whole-process headless matches: simulated match seconds per CPU second, start-up included,
# for an eight-drone 180 s match on every map. Each map is played RUNS times; the median of
# the processor seconds (user + system, as /usr/bin/time reports them) is what counts, so one
# slow or lucky run does not move the figure. Reports; asserts nothing.
#   bench/headless_matches.sh [BINARY] [RUNS]
set -eu
binary=${1:-build/rotorbrawl}
runs=${2:-7}
seconds=180
record=$(mktemp)
trap 'rm -f "$record"' EXIT
for map in $("$binary" --list-maps); do
  times=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -o "$record" -f "%U %S" "$binary" --headless --map "$map" --seed 7 >/dev/null 2>&1
    cpu=$(tail -n 1 "$record" | awk '{print $1 + $2}')
    times="$times $cpu"
    i=$((i + 1))
  done
  median=$(echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
  echo "$map: median $median CPU s per match, $(echo "$seconds / $median" | bc) match seconds per CPU second"
done
