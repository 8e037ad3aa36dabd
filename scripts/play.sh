#!/usr/bin/env bash
# Builds the game and plays it in a window; extra arguments go to the runner (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tovimarel_runner asset_pack
exec build/default/tovimarel "$@"
