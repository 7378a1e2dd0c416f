#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 60) from its seed corpus, one after the other,
# at a low priority. A finding stops the script with the crashing input in build-fuzz/findings/.
# The corpus each run grows stays in build-fuzz/corpus/; the project's seeds are not changed.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# clang and its fuzzer runtime are needed here only.
"$root/scripts/setup.sh" clang-14 libclang-rt-14-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVAN_FUZZ=ON -DZORVAN_BUILD_UI=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target zorvan_fuzzers
mkdir -p "$build/findings"
for seeds in "$root"/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name: $seconds s"
  log="$build/findings/$name.log"
  # -max_len: replies, records and lines are short; whole files get room enough for real ones.
  status=0
  nice -n 10 "$build/fuzz/$name" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
    >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|property broken|Test unit written' "$log" >&2 || tail -20 "$log" >&2
    echo "$name: finding (exit $status); the input is in $build/findings/, the run's output in $log" >&2
    exit 1
  fi
done
echo "fuzz: every target ran $seconds s without a finding"
