#!/usr/bin/env bash
# Runs one test program of the sanitizer build (ctest's launcher there).
# LeakSanitizer's stop-the-world tracer now and then crashes at a program's exit ("Tracer caught
# signal", then "LeakSanitizer has encountered a fatal error"): a fault of the tool, not a leak, and
# not the test's. Such a run goes once more; every other failure, a second tracer crash included,
# stands as it is.
err=$(mktemp) || exit 1
trap 'rm -f "$err"' EXIT
for attempt in 1 2; do
  "$@" 2>"$err"
  status=$?
  cat "$err" >&2
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] ||
     ! grep -q "^Tracer caught signal" "$err" ||
     ! grep -q "LeakSanitizer has encountered a fatal error" "$err"; then
    exit "$status"
  fi
  echo "sanitizer-run: LeakSanitizer's tracer crashed at exit; running the program once more" >&2
done
