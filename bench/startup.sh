#!/usr/bin/env bash
# Process start to the first drawn title frame, headless, as a whole process: the program runs
# its start-up, steps frames until the title scene has started, draws that frame and exits.
# usage: bench/startup.sh <path to the roommate binary> [runs]
set -euo pipefail
bin=${1:?usage: bench/startup.sh <roommate binary> [runs]}
runs=${2:-20}
out=$(mktemp --suffix=.png)
trap 'rm -f "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if perf stat -r 1 true >/dev/null 2>&1; then
  perf stat -r "$runs" "$bin" --headless-png "$out" --frames 100 --until-title 2>&1 >/dev/null | grep -E "elapsed|task-clock"
else
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$bin" --headless-png "$out" --frames 100 --until-title; done
  echo "mean $(( ($(date +%s%N) - start) / runs / 1000000 )) ms over $runs runs"
fi
