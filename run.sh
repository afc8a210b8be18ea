#!/usr/bin/env bash
# Builds the game (Release) and runs it with the given flags, beside a local song-data server
# on the built-in songs' file (unless --song-data names another service).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF -DBW_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target beatwheel bw_song_data_server_main

own_service=1
for arg in "$@"; do
  [ "$arg" = "--song-data" ] && own_service=0
done
if [ "$own_service" = 1 ]; then
  ./build-release/tools/bw_song_data_server --file build-release/resources/songs/song_data.json \
    --host 127.0.0.1 --port 8765 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
fi
./build-release/beatwheel "$@"
