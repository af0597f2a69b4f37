#!/usr/bin/env bash
# The phases of ./test, one function each, sourced by ./test (which runs them all in order) and by
# scripts/measure-test.sh (which times each). Run from the checkout's root.
#
# The plain build makes the media; the sanitizer build copies it and its content_reproducible test
# builds it once more with the sanitizer build's tools, so the two builds must agree to the byte.
# The sanitizer build is clang's with the libraries also instrumented for libFuzzer, so the fuzz
# targets link against the libraries the sanitizer tests already built.

VX_PHASES=(setup plain_build plain_content plain_ctest
           sanitizer_build sanitizer_content sanitizer_ctest fuzz_build fuzz_run)

vx_jobs=$(nproc)
export ALSOFT_DRIVERS=null VX_MESSAGEBOX=stderr LP_NUM_THREADS=0
# GoogleTest programs run 40 tests per process instead of one (cmake/test_batches.cmake): each
# process start costs a large share of a short test's time, most of all under the sanitizers.
export VX_TEST_BATCH=${VX_TEST_BATCH:-40}

phase_setup() {
  scripts/setup.sh
}

# A warning fails both builds (the few of gcc that only print: cmake/VxBuild.cmake).
phase_plain_build() {
  scripts/build.sh build -DVX_CONTENT_IN_ALL=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
}

phase_plain_content() {
  cmake --build build --target content
}

phase_plain_ctest() {
  ctest --test-dir build --output-on-failure -j"$vx_jobs"
}

phase_sanitizer_build() {
  scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_FUZZ=ON -DVX_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVX_CONTENT_IN_ALL=OFF -DVX_MEDIA_FROM="$PWD/build/bin/media" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
}

phase_sanitizer_content() {
  cmake --build build-asan --target content
}

# intercept_tls_get_addr=0: see engine/tests/support/test_environment.cpp; here it reaches the tools
# and programs the tests start as well.
phase_sanitizer_ctest() {
  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$vx_jobs"
}

phase_fuzz_build() {
  cmake --build build-asan --target fuzzers
}

phase_fuzz_run() {
  scripts/run-fuzzers.sh build-asan "${VX_FUZZ_SECONDS:-20}"
}
