#!/usr/bin/env bash
# Times ./test phase by phase on a fresh clone, bound to a set of cores like a small CI machine:
#   scripts/measure-test.sh [revision]        (default HEAD of this checkout)
# VX_MEASURE_CPUS   the cores to run on (taskset list, default 0,1)
# VX_MEASURE_DIR    where to clone (default a new folder under /tmp, kept for a look afterwards)
# VX_MEASURE_PHASES the phases to run, in order (default all of ./test's, see scripts/test-phases.sh)
# Prints each phase's wall time and the processor time of everything it ran (user + system), and
# the load average when it began: on a shared machine the wall time alone says little.
# No compiler cache is used: CI starts without one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
cpus=${VX_MEASURE_CPUS:-0,1}
dir=${VX_MEASURE_DIR:-$(mktemp -d /tmp/vx-measure.XXXXXX)}

git clone -q --no-hardlinks "$root" "$dir/src"
git -C "$dir/src" checkout -q --detach "$(git -C "$root" rev-parse "$rev")"
cd "$dir/src"
source scripts/test-phases.sh
read -r -a phases <<<"${VX_MEASURE_PHASES:-${VX_PHASES[*]}}"
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER CCACHE_DIR

report=$dir/phases.txt
printf '%-18s %9s %9s  %s\n' phase wall_s cpu_s load_at_start >"$report"
echo "measure: $(git rev-parse --short HEAD) in $dir/src on cores $cpus"
total=0
exec 3>&2
for phase in "${phases[@]}"; do
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "== $phase (load $load)"
  status=0
  TIMEFORMAT='%R %U %S'
  { time (taskset -c "$cpus" bash -c "source scripts/test-phases.sh && set -euo pipefail && phase_$phase" 2>&3) ; } \
    2>"$dir/time.$phase" || status=$?
  read -r wall user sys <"$dir/time.$phase"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
  printf '%-18s %9.1f %9s  %s\n' "$phase" "$wall" "$cpu" "$load" >>"$report"
  total=$(awk -v t="$total" -v w="$wall" 'BEGIN { printf "%.1f", t + w }')
  if [ "$status" -ne 0 ]; then
    echo "measure: $phase failed (status $status); the later phases need it" >&2
    break
  fi
done
printf '%-18s %9.1f\n' total "$total" >>"$report"
cat "$report"
exit "$status"
