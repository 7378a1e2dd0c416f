#!/usr/bin/env bash
# Before and after, side by side in one run on one machine. Builds this tree's benchmark
# programs against the old code too, runs every benchmark on both builds in turn, REPEATS times
# (default 3), and prints a table: the median of each ratio and its spread (min-max).
#   git worktree add --detach /path/to/old 59aba92        # the old code, once
#   BUILD_DIR=build bench/compare.sh /path/to/old [REPEATS]
# FLASH=1 adds the full firmware flash of bench/flash.sh (about six minutes per build and
# repeat). Run it at normal or higher priority on a quiet machine: other work on the cores
# shows up in the ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
new_build=${BUILD_DIR:-$root/build}
old_tree=${1:?usage: bench/compare.sh OLD_TREE [REPEATS]}
repeats=${2:-3}
old_build=$old_tree/build

# The same benchmark programs, built against the old code.
cp "$root"/bench/*.cpp "$root"/bench/CMakeLists.txt "$root"/bench/*.sh "$old_tree/bench/"
cmake -S "$old_tree" -B "$old_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for b in "$old_build" "$new_build"; do
  cmake --build "$b" -j2 --target zorvan-bench-line zorvan-bench-page zorvan-cli zorvan-vpanel >/dev/null
done
cmake --build "$new_build" -j2 --target zorvan-bench-changed >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# CPU share of "zorvan-cli hold 20" while idle, sampled between seconds 3 and 18 from the
# nanoseconds every thread of the process has run (clock ticks are too coarse for 0.1 %).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
idle_cpu() {
  local build=$1 out panel cli t0 t1 s0 s1
  out=$(mktemp)
  "$build/src/sim/zorvan-vpanel" >"$out" &
  panel=$!
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
  "$build/src/cli/zorvan-cli" --port "$(head -1 "$out")" hold 20 &
  cli=$!
  sleep 3
  t0=$(cpu_ns $cli); s0=$(date +%s.%N)
  sleep 15
  t1=$(cpu_ns $cli); s1=$(date +%s.%N)
  wait $cli || true
  kill $panel 2>/dev/null || true
  wait $panel 2>/dev/null || true
  rm -f "$out"
  awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 / (e - s) * 100 }'
}

record() { echo "$1|$2|$3" >>"$results"; }

for r in $(seq "$repeats"); do
  for side in old new; do
    if [ $side = old ]; then b=$old_build; else b=$new_build; fi
    echo "repeat $r: $side" >&2
    while IFS='|' read -r what ratio; do record $side "19200 cable: $what" "$ratio"; done < <(
      "$b/bench/zorvan-bench-line" 100 2>/dev/null | sed -n 's/^\(round trips\|read all\|write all\) .*ratio \([0-9.]*\).*/\1|\2/p')
    while IFS='|' read -r what ratio; do record $side "9600 modem: $what" "$ratio"; done < <(
      "$b/bench/zorvan-bench-line" --modem 100 2>/dev/null | sed -n 's/^\(round trips\|read all\|write all\) .*ratio \([0-9.]*\).*/\1|\2/p')
    page=$("$b/bench/zorvan-bench-page" formGPRS 3 10 2>/dev/null)
    record $side "19200 cable: GPRS page write, window" "$(sed -n 's/.*ratio to line time: window \([0-9.]*\),.*/\1/p' <<<"$page")"
    record $side "19200 cable: GPRS page write, command line" "$(sed -n 's/.*, command line \([0-9.]*\),.*/\1/p' <<<"$page")"
    record $side "click on read to the line, ms (median of 10)" "$(sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' <<<"$page")"
    record $side "idle connection, % of one core" "$(idle_cpu "$b")"
    if [ "${FLASH:-0}" = 1 ]; then
      record $side "19200 cable: full flash without the panel's own waits" \
        "$(BUILD_DIR=$b "$root/bench/flash.sh" 2>/dev/null | sed -n "s/^ratio without any of the panel's own waits.*: \([0-9.]*\)/\1/p")"
    fi
  done
done

echo
printf '%-56s %-24s %-24s\n' "benchmark (ratio to line time unless named)" "before: median (min-max)" "after: median (min-max)"
awk -F'|' '
  { key = $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key } v[$1, key] = v[$1, key] " " $3 }
  function stat(list,   a, m, i, j, t) {
    m = split(list, a, " ")
    if (m == 0) return "-"
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return sprintf("%.3f (%.3f-%.3f)", a[int((m + 1) / 2)], a[1], a[m])
  }
  END { for (i = 1; i <= n; i++) printf "%-56s %-24s %-24s\n", order[i], stat(v["old", order[i]]), stat(v["new", order[i]]) }
' "$results"

echo
echo "Write only what changed (after only), 9600 bit/s through the virtual modem:"
"$new_build/bench/zorvan-bench-changed"
