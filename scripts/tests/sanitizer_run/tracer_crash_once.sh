#!/bin/sh
# Stands in for a test program whose first run ends in LeakSanitizer's tracer crash ($1: a scratch
# file that marks the first run), and whose second run passes.
if [ ! -e "$1" ]; then
  : > "$1"
  echo "Tracer caught signal 11: addr=0x3eb8 pc=0x1 sp=0x2" >&2
  echo "==1==LeakSanitizer has encountered a fatal error." >&2
  exit 1
fi
echo "second run passed"
