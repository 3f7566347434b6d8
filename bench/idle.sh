#!/usr/bin/env bash
# The game window at rest: the share of one core the whole process uses on an unchanging
# screen, from the kernel's account of its user and system time (/proc/<pid>/stat), under a
# virtual X server. The program opens its window, is left to settle, and is then measured.
# usage: bench/idle.sh <path to the roommate binary> [settle seconds] [measured seconds]
set -euo pipefail
bin=${1:?usage: bench/idle.sh <roommate binary> [settle seconds] [measured seconds]}
settle=${2:-4}
secs=${3:-10}
if [ -z "${IDLE_INNER:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "idle.sh: needs xvfb-run (Debian package \"xvfb\")" >&2
    exit 2
  fi
  IDLE_INNER=1 SDL_AUDIODRIVER=dummy exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$bin" "$settle" "$secs"
fi
work=$(mktemp -d)
"$bin" --save-dir "$work" >/dev/null 2>&1 &
pid=$!
trap 'kill -TERM $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
sleep "$settle"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep "$secs"
t1=$(ticks)
hz=$(getconf CLK_TCK)
permille=$(( (t1 - t0) * 1000 / hz / secs ))
printf 'at rest: %d.%d %% of one core over %d s (user and system time of the whole process)\n' \
  $(( permille / 10 )) $(( permille % 10 )) "$secs"
