#!/usr/bin/env bash
# Builds the programs and starts one of them: vardrel (default), pellune or skorrin.
# Extra arguments go to the program (for example a colour-set number).
# The build shows CMake's progress and is quiet when nothing needs rebuilding;
# it uses every core unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-vardrel}"
[ $# -gt 0 ] && shift
./scripts/deps.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Make names every target it finds up to date; only the work it does is shown.
set +e +o pipefail
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target programs 2>&1 |
  grep --line-buffered -v -E '^(\[ *[0-9]+%\] )?Built target |^Consolidate compiler generated dependencies'
status=${PIPESTATUS[0]}
set -e -o pipefail
[ "$status" -eq 0 ] || exit "$status"
# The programs find HELP.DOC and each other through the current directory and PATH.
cd build/bin
PATH="$PWD:$PATH" exec "./$program" "$@"
