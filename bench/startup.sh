#!/usr/bin/env bash
# Process start to the first drawn title frame, headless, as a whole process: the program runs
# its start-up, steps frames until the title scene has started, draws that frame, writes it as a
# PNG and exits. Reports the median wall time and the peak resident memory over the runs
# (GNU time's maximum resident set size, the largest of all runs).
#
# Each run is a first start, with a fresh save folder in memory (/dev/shm where there is one):
# a headless run waits for every save write to reach the disk before its next frame, so that
# runs repeat exactly, and on a disk that other work keeps busy those waits, not the program,
# would make the figure. A window run writes behind the frames and never waits for the disk.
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
run() {
  local dir
  dir=$(mktemp -d -p "$saves" roommate-bench-XXXXXX)
  /usr/bin/time -f %M -o "$work/rss" "$bin" --headless-png "$work/out.png" --frames 100 --until-title --save-dir "$dir" \
    >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; rm -rf "$dir"; return 1; }
  rm -rf "$dir"
}
run  # once to warm the page cache; not counted
walls=()
peak=0
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  run
  end=$(date +%s%N)
  walls+=($(( (end - start) / 1000 )))
  rss=$(tail -n 1 "$work/rss")
  (( rss > peak )) && peak=$rss
done
median=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
fastest=$(printf '%s\n' "${walls[@]}" | sort -n | head -n 1)
printf 'start to first title frame: median %d.%d ms (fastest %d.%d ms) over %d runs; peak resident %d.%d MiB\n' \
  $(( median / 1000 )) $(( median % 1000 / 100 )) $(( fastest / 1000 )) $(( fastest % 1000 / 100 )) "$runs" \
  $(( peak / 1024 )) $(( peak % 1024 * 10 / 1024 ))
