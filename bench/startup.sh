#!/usr/bin/env bash
# Process start to the first drawn title frame, headless, as a whole process: the program runs
# its start-up, steps frames until the title scene has started, draws that frame, writes it as a
# PNG and exits. Reports the median and fastest wall time over the runs and the peak resident
# memory (GNU time's maximum resident set size, the largest of all runs).
#
# Each run is a first start, with a fresh folder in memory (/dev/shm where there is one) for the
# save files and the PNG: a headless run waits for every save write to reach the disk before its
# next frame, so that runs repeat exactly, and replacing a file of the last run waits for the
# disk to finish writing it; on a disk that other work keeps busy those waits, not the program,
# would make the figure. A window run writes behind the frames and never waits.
#
# The clock is read by the shell itself (EPOCHREALTIME) just before and after the program's
# process, so the figure holds no other process: making and removing the folder happen outside
# it, and the memory is measured by runs of their own under GNU time, whose own start would
# otherwise count (on a busy machine every extra process start costs milliseconds).
# usage: bench/startup.sh <path to the roommate binary> [runs]
set -euo pipefail
bin=${1:?usage: bench/startup.sh <roommate binary> [runs]}
runs=${2:-21}
if [ ! -x /usr/bin/time ]; then
  echo "startup.sh: needs GNU time (/usr/bin/time, Debian package \"time\")" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
saves=/dev/shm
[ -d "$saves" ] && [ -w "$saves" ] || saves=$work
# One first start in a fresh folder; `measure` (optional) runs the program under GNU time.
# Sets `wall` to the program's wall time in microseconds.
run() {
  local dir start end status=0
  dir=$(mktemp -d -p "$saves" roommate-bench-XXXXXX)
  if [ "${1:-}" = measure ]; then
    /usr/bin/time -f %M -o "$work/rss" "$bin" --headless-png "$dir/out.png" --frames 100 --until-title \
      --save-dir "$dir" >/dev/null 2>"$work/stderr" || status=$?
  else
    start=${EPOCHREALTIME/[.,]/}
    "$bin" --headless-png "$dir/out.png" --frames 100 --until-title --save-dir "$dir" \
      >/dev/null 2>"$work/stderr" || status=$?
    end=${EPOCHREALTIME/[.,]/}
    wall=$((end - start))
  fi
  rm -rf "$dir"
  if [ "$status" -ne 0 ]; then
    cat "$work/stderr" >&2
    return 1
  fi
}
run  # once to warm the page cache; not counted
walls=()
for _ in $(seq "$runs"); do
  run
  walls+=("$wall")
done
# Peak memory: the largest of a few runs of their own.
peak=0
for _ in 1 2 3 4 5; do
  run measure
  rss=$(tail -n 1 "$work/rss")
  (( rss > peak )) && peak=$rss
done
median=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
fastest=$(printf '%s\n' "${walls[@]}" | sort -n | head -n 1)
printf 'start to first title frame: median %d.%d ms (fastest %d.%d ms) over %d runs; peak resident %d.%d MiB\n' \
  $(( median / 1000 )) $(( median % 1000 / 100 )) $(( fastest / 1000 )) $(( fastest % 1000 / 100 )) "$runs" \
  $(( peak / 1024 )) $(( peak % 1024 * 10 / 1024 ))
