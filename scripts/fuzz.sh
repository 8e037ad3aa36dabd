#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), or only the TARGETs named:
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Targets: plist particle_system skeleton atlas settings script. Each starts from its seeds
# in fuzz/seeds/TARGET and keeps what it finds in build/fuzz/corpus/TARGET; an input that
# crashes is saved as build/fuzz/crashes/TARGET-crash-... and ends the run with its error.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(plist particle_system skeleton atlas settings script)

bash scripts/setup-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p build/fuzz/crashes
for target in "${targets[@]}"; do
  [ -d "fuzz/seeds/$target" ] || { echo "fuzz.sh: no target \"$target\"" >&2; exit 2; }
  echo "=== fuzz_$target: $seconds s ==="
  mkdir -p "build/fuzz/corpus/$target"
  # The first folder takes new inputs; the seeds are only read.
  build/fuzz/fuzz/"fuzz_$target" "build/fuzz/corpus/$target" "fuzz/seeds/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="build/fuzz/crashes/$target-" -print_final_stats=1
done
