#!/usr/bin/env bash
# Builds everything and runs every test through ctest (offscreen Qt).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-test --parallel
cd build-test
QT_QPA_PLATFORM=offscreen LANG=it_IT.UTF-8 ctest --output-on-failure --parallel "$(nproc)" --timeout 600
