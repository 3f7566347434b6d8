#!/usr/bin/env bash
# Installs what is missing, builds and starts the game window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The game alone, optimised, in a build folder of its own (the tests use build/).
"$root/scripts/build.sh" "$root/build-play" -DCMAKE_BUILD_TYPE=Release -DROOMMATE_TESTS=OFF -DROOMMATE_BENCH=OFF
exec "$root/build-play/src/roommate" "$@"
