#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs them, all targets at once.
#
#   scripts/fuzz.sh                  the check CI runs: same inputs every time
#   scripts/fuzz.sh --explore [S]    looks for new faults for S seconds per target (default 60)
#
# The check first replays every committed input in tests/fixtures/fuzz/<target>/, then runs
# each target for a fixed number of executions ($BW_FUZZ_RUNS, default 50000) from a fixed
# seed, starting from the committed inputs only, with address randomisation off. The same
# sources thus meet the same inputs on every run, and a change can only fail on a fault that
# the code it touches can reach.
#
# Exploring uses a fresh seed each time and keeps what it learns in build-fuzz/corpus/. Either
# mode fails on a crash and leaves the input in build-fuzz/crashes/; a crash found while
# exploring goes into tests/fixtures/fuzz/<target>/ together with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
seconds=60
runs=${BW_FUZZ_RUNS:-50000}
seed=1
case "${1:-}" in
  "") ;;
  --explore) mode=explore; seconds=${2:-60} ;;
  *) echo "usage: $0 [--explore [seconds]]" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "${BW_FUZZ_JOBS:-$(nproc)}"
shopt -s nullglob
targets=(build-fuzz/tests/fuzz/fuzz_*)
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }
mkdir -p build-fuzz/crashes
limits=(-timeout=10 -rss_limit_mb=2048)
# The fuzzer also learns from compared values, pointers among them: with addresses laid out at
# random, one seed would still take different paths from run to run.
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed=(setarch "$(uname -m)" -R)
else
  echo "fuzz: cannot turn address randomisation off here; the check may vary between runs"
fi

run_target() {
  local t=$1 name
  name=$(basename "$t")
  local committed=tests/fixtures/fuzz/${name#fuzz_}
  local inputs=()
  [ -d "$committed" ] && inputs=("$committed"/*)
  if [ "$mode" = check ]; then
    if [ ${#inputs[@]} -gt 0 ]; then
      "$t" "${limits[@]}" "${inputs[@]}" || { echo "replay of $committed failed"; return 1; }
    fi
    local work=build-fuzz/check/${name#fuzz_}
    rm -rf "$work"
    mkdir -p "$work"
    "${fixed[@]}" "$t" -runs="$runs" -seed="$seed" -reload=0 "${limits[@]}" \
      -artifact_prefix=build-fuzz/crashes/"$name"- "$work" ${inputs[@]:+"$committed"}
  else
    local work=build-fuzz/corpus/${name#fuzz_}
    mkdir -p "$work"
    "$t" -max_total_time="$seconds" "${limits[@]}" -artifact_prefix=build-fuzz/crashes/"$name"- \
      "$work" ${inputs[@]:+"$committed"}
  fi
}

pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  run_target "$t" >build-fuzz/"$name".log 2>&1 &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    done_line=$(grep -o 'Done [0-9]* runs' build-fuzz/"$name".log | tail -1)
    if [ "$mode" = check ]; then
      replayed=$(find "tests/fixtures/fuzz/${name#fuzz_}" -type f 2>/dev/null | wc -l)
      echo "fuzz: $name clean (replayed $replayed committed inputs; $done_line from seed $seed)"
    else
      echo "fuzz: $name explored ${seconds}s clean ($done_line)"
    fi
  else
    echo "fuzz: $name FAILED; see build-fuzz/$name.log"; tail -30 build-fuzz/"$name".log; failed=1
  fi
done
exit $failed
