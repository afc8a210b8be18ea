#!/usr/bin/env bash
# Builds the game and runs every test. With CI=true it also runs the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets' fixed check.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
jobs=${BW_JOBS:-$(nproc)}  # BW_JOBS=N shares a busy machine

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "${CI:-}" = "true" ] || [ "${BW_SANITIZE:-}" = "1" ]; then
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DBW_SANITIZE=ON -DBW_BENCH=OFF
fi

# CI's fuzz pass is the fixed one (committed inputs, then a fixed count from a fixed seed);
# BW_FUZZ_SECONDS=S explores for S seconds per target instead.
if command -v clang++ >/dev/null 2>&1; then
  if [ -n "${BW_FUZZ_SECONDS:-}" ]; then
    ./scripts/fuzz.sh --explore "$BW_FUZZ_SECONDS"
  elif [ "${CI:-}" = "true" ]; then
    ./scripts/fuzz.sh
  fi
fi
