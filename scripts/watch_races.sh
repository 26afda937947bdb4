#!/usr/bin/env bash
# Runs the watch list's two races (a list read while another process adds;
# six processes making one new list) for many rounds, beyond the few dozen
# of the usual suite, and prints how many rounds failed.
#   scripts/watch_races.sh [ROUNDS] [BUILD_DIR]     (2000 rounds, build/races)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-2000}
build=${2:-build/races}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARCORA_BUILD_BENCH=OFF \
    -DPARCORA_BUILD_GUI=OFF >/dev/null
fi
nice -n 10 cmake --build "$build" -j2 --target test_watch parcora-query
PARCORA_WATCH_RACE_ROUNDS=$rounds "$build/tests/test_watch" --gtest_filter='WatchRaces.*'
