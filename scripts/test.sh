#!/usr/bin/env bash
# Builds everything and runs the whole test suite, on every core unless
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL say how many.
# DOCREADER_WERROR=ON in the environment makes warnings errors (CI sets it);
# unset, the build folder keeps what it was configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOCREADER_TESTS=ON \
  ${DOCREADER_WERROR:+"-DDOCREADER_WERROR=$DOCREADER_WERROR"} >/dev/null
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
ctest --test-dir build --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
