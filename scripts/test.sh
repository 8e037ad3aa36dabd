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
  ctest --preset "$preset" -j "$jobs"
done
echo "=== fuzz ==="
# A short run of every fuzz target from its seeds: enough to catch a reader that crashes.
bash scripts/fuzz.sh 5
