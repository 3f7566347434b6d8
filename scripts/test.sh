#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless: once as a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer; builds the game as the
# play command does and starts it headless; fuzzes the decoders for a fixed time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The scenarios that play in the real window need the virtual display (scripts/packages.txt).
command -v xvfb-run >/dev/null || { echo "test: xvfb-run is missing" >&2; exit 1; }
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

# The game alone as the play command builds it (optimised, no tests), started headless to its
# first title frame: what only an optimised build warns about cannot break the play command.
"$root/scripts/build.sh" "$root/build-play" -DCMAKE_BUILD_TYPE=Release -DROOMMATE_TESTS=OFF -DROOMMATE_BENCH=OFF
"$root/build-play/src/roommate" --headless-png "$root/build-play/title.png" --until-title

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DROOMMATE_SANITIZE=ON -DROOMMATE_BENCH=OFF
# The soak's hours of play and the long window runs are left to the normal build.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -LE 'soak|long'

# The AMF3 decoder under libFuzzer for a fixed time, from the committed seed corpus (new finds
# go to a scratch folder in the build tree).
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROOMMATE_FUZZ=ON -DROOMMATE_TESTS=OFF -DROOMMATE_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs" --target amf3_fuzz web_fuzz
mkdir -p "$root/build-fuzz/amf3_corpus"
"$root/build-fuzz/fuzz/amf3_fuzz" "$root/build-fuzz/amf3_corpus" "$root/fuzz/corpus" \
  -max_total_time=30 -rss_limit_mb=2048 -print_final_stats=1

# The web views' page (HTML, CSS, layout, drawing) likewise.
mkdir -p "$root/build-fuzz/web_corpus"
"$root/build-fuzz/fuzz/web_fuzz" "$root/build-fuzz/web_corpus" "$root/fuzz/web_corpus" \
  -max_total_time=30 -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1
