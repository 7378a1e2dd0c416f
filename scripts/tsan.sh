#!/usr/bin/env bash
# The link, session, shell and tool tiers under the thread sanitizer, in build-tsan/ (or
# $BUILD_DIR): the worker thread, the output queue, the blocking calls on the window thread and
# the virtual panel's own thread, over real pseudo-terminals. Built without the Qt programs:
# Qt's libraries are not instrumented, so the sanitizer could not see their locks and would
# report races that are none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-tsan}
"$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_TSAN=ON -DZORVAN_BUILD_UI=OFF \
  "${launcher[@]}" >/dev/null
tiers=(link/test_link session/test_outqueue session/test_session app/test_shell app/test_appcore cli/test_cli
       cli/test_cli_flash)
cmake --build "$build" -j "$(nproc)" --target "${tiers[@]##*/}"

# Tests left out, each with its reason (a gtest filter pattern, then the reason). With Qt out of
# this build none is left out for Qt; what stays is timing.
excluded=(
  "Cli.APartialReadLeavesTheOldFileAsItWas"
  "runs on a clock 20 times fast (time-outs of about 0.2 s); slowed down by the sanitizer, a late
   answer to one command is now and then taken for the silent command's, so the read succeeds"
)
filter=""
for ((i = 0; i < ${#excluded[@]}; i += 2)); do filter+="${filter:+:}${excluded[i]}"; done

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
failed=0
for tier in "${tiers[@]}"; do
  echo "== ${tier##*/}"
  (cd "$build/tests/${tier%/*}" && "./${tier##*/}" --gtest_brief=1 ${filter:+--gtest_filter="-$filter"}) || failed=1
done
exit $failed
