#!/usr/bin/env bash
# Scripted runs as whole processes, headless (drawn only for their snapshots and last frame):
# the wall time of one scenario (median over the runs) and the peak resident memory of every
# scenario under tests/scenarios (GNU time's maximum resident set size, the process and the
# app service it starts). Each run starts from the scenario's starting save in a fresh folder
# in memory (/dev/shm where there is one), as the test suite runs it.
# A scenario with a table of cases runs once for each case (the timed one: its first case).
# usage: bench/scenarios.sh <build folder> [runs] [scenario timed, relative to tests/scenarios]
set -euo pipefail
build=${1:?usage: bench/scenarios.sh <build folder> [runs] [scenario]}
runs=${2:-11}
timed=${3:-playthrough/first-start}
root=$(cd "$(dirname "$0")/.." && pwd)
scenarios=$root/tests/scenarios
bin=$build/src/roommate
save_tool=$build/tools/save/roommate-save
service=$build/tools/appservice/roommate_appservice
for tool in "$bin" "$save_tool" "$service"; do
  [ -x "$tool" ] || { echo "scenarios.sh: $tool is not built" >&2; exit 2; }
done
if [ ! -x /usr/bin/time ]; then
  echo "scenarios.sh: needs GNU time (/usr/bin/time, Debian package \"time\")" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
saves=/dev/shm
[ -d "$saves" ] && [ -w "$saves" ] || saves=$work

# One run of a scenario (its stem, and for a scenario with a table of cases the case's
# NAME=VALUE pairs, as tests/scenarios/run_scenario.cmake passes them); its peak resident KiB
# in $work/rss.
run() {
  local stem=$1 dir save=$scenarios/$1.save.json sets=() pair
  shift
  for pair in "$@"; do
    sets+=(--set "$pair")
    case $pair in save=*) save=$(dirname "$scenarios/$stem")/${pair#save=} ;; esac
  done
  dir=$(mktemp -d -p "$saves" roommate-bench-XXXXXX)
  if [ -f "$save" ]; then
    cp "$save" "$work/start.save.json"
    for pair in "$@"; do
      # Each ${NAME} of the starting save stands for its value.
      NAME=${pair%%=*} VALUE=${pair#*=} perl -pi -e 's/\$\{\Q$ENV{NAME}\E\}/$ENV{VALUE}/g' "$work/start.save.json"
    done
    "$save_tool" write "$dir" "$work/start.save.json"
  fi
  /usr/bin/time -f %M -o "$work/rss" "$bin" --headless-png "$work/last.png" --script "$scenarios/$stem.script" \
    "${sets[@]}" --save-dir "$dir" --app-service "$service" >/dev/null 2>"$work/stderr" \
    || { echo "scenarios.sh: $stem $* failed:" >&2; cat "$work/stderr" >&2; rm -rf "$dir"; return 1; }
  rm -rf "$dir"
}

# The cases of a scenario's table, one line each ("CASE NAME=VALUE ..."), or one empty case.
cases() {
  local table=$scenarios/$1.cases
  if [ -f "$table" ]; then grep -v -E '^[[:space:]]*(#|$)' "$table"; else echo "-"; fi
}

# The timed scenario's first case.
read -r -a timedValues < <(cases "$timed" | head -n 1)
timedValues=("${timedValues[@]:1}")
run "$timed" "${timedValues[@]}"  # once to warm the page cache; not counted
walls=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  run "$timed" "${timedValues[@]}"
  end=$(date +%s%N)
  walls+=($(( (end - start) / 1000 )))
done
median=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
fastest=$(printf '%s\n' "${walls[@]}" | sort -n | head -n 1)
printf '%s: median %d.%03d s (fastest %d.%03d s) over %d runs\n' "$timed" \
  $(( median / 1000000 )) $(( median % 1000000 / 1000 )) $(( fastest / 1000000 )) $(( fastest % 1000000 / 1000 )) "$runs"

# Peak memory, every scenario but the harness's own failures.
peak=0
peakOf=
while IFS= read -r script; do
  stem=${script#"$scenarios/"}
  stem=${stem%.script}
  case $stem in errors/*) continue ;; esac
  while read -r -a values; do
    name=${values[0]}
    values=("${values[@]:1}")
    label=$stem
    [ "$name" = - ] || label="$stem.$name"
    run "$stem" "${values[@]}"
    rss=$(tail -n 1 "$work/rss")
    printf '  %-40s peak resident %d.%d MiB\n' "$label" $(( rss / 1024 )) $(( rss % 1024 * 10 / 1024 ))
    if (( rss > peak )); then peak=$rss; peakOf=$label; fi
  done < <(cases "$stem")
done < <(find "$scenarios" -name '*.script' | sort)
printf 'peak resident memory of any scenario: %d.%d MiB (%s)\n' $(( peak / 1024 )) $(( peak % 1024 * 10 / 1024 )) "$peakOf"
