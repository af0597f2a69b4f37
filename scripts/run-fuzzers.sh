#!/usr/bin/env bash
# Runs every built fuzz target over its seed corpus for a bounded time: run-fuzzers.sh <build> <seconds>
# Targets run side by side, one per core (VX_FUZZ_JOBS sets another count), so the whole run grows
# with the number of targets divided by the cores while each target keeps its own time.
set -euo pipefail
build=$1; secs=$2
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VX_FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
shopt -s nullglob
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target in a folder of its own: a copy of its corpus, its output, its exit status.
# A target's folder may add a dictionary (<name>.dict), libFuzzer flags of its own (<name>.options,
# one a line, # starts a comment) and seed_dirs: folders of the checkout, one a line, whose XML
# files with a "GameField" root join the seeds (the shipped levels).
fuzz_one() {
  local bin=$1 work=$2 status=0
  local dir="$root/fuzz/${bin##*/fuzz_}" options=()
  mkdir -p "$work/corpus"
  cp -r "$dir/corpus/." "$work/corpus/" 2>/dev/null || true
  if [ -f "$dir/seed_dirs" ]; then
    while read -r seeds; do
      [ -n "$seeds" ] || continue
      grep -rlZ --include='*.xml' '<GameField' "$root/$seeds" | while IFS= read -r -d '' file; do
        cp "$file" "$work/corpus/seed_$(echo "$file" | md5sum | cut -c1-16).xml"
      done
    done <"$dir/seed_dirs"
  fi
  [ -f "$dir/${bin##*/fuzz_}.dict" ] && options+=(-dict="$dir/${bin##*/fuzz_}.dict")
  if [ -f "$dir/${bin##*/fuzz_}.options" ]; then
    while read -r flag; do
      [ -n "$flag" ] && [ "${flag#\#}" = "$flag" ] && options+=("$flag")
    done <"$dir/${bin##*/fuzz_}.options"
  fi
  "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "${options[@]}" \
    "$work/corpus" >"$work/log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

names=()
running=0
for bin in "$build"/bin/fuzz_*; do
  name=${bin##*/fuzz_}
  names+=("$name")
  echo "fuzz: $name for ${secs}s"
  fuzz_one "$bin" "$scratch/$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
passed=0
failed=0
for name in "${names[@]}"; do
  # A target that left no status was ended from outside: a failure too.
  if [ "$(cat "$scratch/$name/status" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
  else
    echo "fuzz: $name FAILED"; tail -n 60 "$scratch/$name/log" 2>/dev/null || true
    status=1; failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
