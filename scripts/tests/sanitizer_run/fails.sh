#!/bin/sh
# Stands in for a test program that fails on its own ($1 counts its runs), and then, like a leak
# report, names LeakSanitizer without its tracer crashing.
echo run >> "$1"
echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2
exit 23
