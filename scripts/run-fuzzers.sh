#!/usr/bin/env bash
# Runs every built fuzz target over its seed corpus for a bounded time: run-fuzzers.sh <build> <seconds>
set -euo pipefail
build=$1; secs=$2
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
status=0
passed=0
failed=0
for bin in "$build"/bin/fuzz_*; do
  name=${bin##*/fuzz_}
  work=$(mktemp -d)
  cp -r "$root/fuzz/$name/corpus/." "$work/" 2>/dev/null || true
  echo "fuzz: $name for ${secs}s"
  if ! "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        "$work" >"$work.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "$work.log"; status=1; failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  rm -rf "$work" "$work.log"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
