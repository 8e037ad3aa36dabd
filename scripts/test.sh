#!/usr/bin/env bash
# Builds everything and runs every test, in the default and the sanitizer build, then
# each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
jobs=$(nproc)
for preset in default asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # Among the tests: the storm's 20,000 input events over every screen and level
  # (storm_20000_events); the README's storm section has the million-event run.
  ctest --preset "$preset" -j "$jobs"
done
echo "=== fuzz ==="
# A short run of every fuzz target from its seeds: enough to catch a reader that crashes.
bash scripts/fuzz.sh 5
