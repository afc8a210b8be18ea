#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60),
# all at once. A crash fails the run and leaves its input in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"
shopt -s nullglob
targets=(build-fuzz/tests/fuzz/fuzz_*)
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }
mkdir -p build-fuzz/crashes
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=tests/fixtures/fuzz/${name#fuzz_}
  work=build-fuzz/corpus/${name#fuzz_}
  mkdir -p "$work"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/crashes/"$name"- "$work" "${seeds[@]}" \
    >build-fuzz/"$name".log 2>&1 &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz: $name ran ${seconds}s clean ($(grep -o 'Done [0-9]* runs' build-fuzz/"$name".log | tail -1))"
  else
    echo "fuzz: $name FAILED; see build-fuzz/$name.log"; tail -30 build-fuzz/"$name".log; failed=1
  fi
done
exit $failed
