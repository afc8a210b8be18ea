#!/usr/bin/env bash
# Builds the game (Release) and runs it with the given flags.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF -DBW_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target beatwheel
exec ./build-release/beatwheel "$@"
