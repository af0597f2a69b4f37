#!/bin/sh
# Stands in for a test program: lists its tests as GoogleTest does, with a typed suite, parameter
# comments holding list separators and brackets, and disabled tests.
[ "$1" = "--gtest_list_tests" ] || exit 1
cat <<'LIST'
Board.
  Fills
  DISABLED_Slow
  Swaps
Sizes/Window.
  Draws/0  # GetParam() = ("a;b", [1])
  Draws/1  # GetParam() = ("c", 2)
Typed/0.  # TypeParam = std::map<int, int>
  Holds
DISABLED_Old.
  Runs
Threads.
  StartFresh
LIST
