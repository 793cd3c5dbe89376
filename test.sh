#!/usr/bin/env bash
# Builds everything and runs every test through ctest (offscreen Qt), once
# as the suite ships and once with the address and undefined-behaviour
# sanitizers, which catch memory faults the plain run may not show.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel
  (cd "$dir" && QT_QPA_PLATFORM=offscreen LANG=it_IT.UTF-8 \
     ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
}
# Each test program runs as one process with all its tests, not one process
# per test nor a few with a share each: the starts of the sanitizer build's
# programs and their fixtures cost more than many of the tests (ctest -R on
# single tests stays the developers' way).
# Both builds fail on any compiler warning and are compiled by clang, as
# run.sh compiles the suite (tools/deps.sh installs it). The first compiles
# the programs and their libraries file by file, with no batch, exactly as
# run.sh does, so a file that lacks an #include fails here; both compile
# the test programs' files in batches of eight (KV_UNITY), and the second
# the libraries' too (KV_UNITY_LIBS): most of a file's compile time is the
# headers it includes.
run build-test -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DKV_TEST_SHARDS=1 -DKV_WERROR=ON -DKV_UNITY=ON
# The same tests once more in a shuffled order, one process per test
# program, so that no test passes only because another ran before it in
# the same process. The seed is printed; KV_SEME=<seed> ./test.sh repeats
# that order.
seme=${KV_SEME:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
echo "Test in ordine casuale, seme $seme (KV_SEME=$seme ./test.sh ripete lo stesso ordine)"
(cd build-test && QT_QPA_PLATFORM=offscreen LANG=it_IT.UTF-8 GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seme" \
   ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -R '\.[0-9]+$') || {
  echo "Test in ordine casuale falliti con il seme $seme" >&2
  exit 1
}
# Every window in the suite's fonts on an Xvfb display (the Release build
# only: the layout does not change with the sanitizers, and the sanitizer
# build leaves the test out).
tools/layout.sh build-test
# The sanitizer build carries no debug information, which would cost much
# of its compile time, and a report's stack trace still names the
# functions (rebuild with -g for file and line).
run build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DKV_BENCH=OFF -DKV_LAYOUT=OFF \
  -DKV_TEST_SHARDS=1 -DKV_WERROR=ON -DKV_UNITY=ON -DKV_UNITY_LIBS=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
