#!/usr/bin/env bash
# Builds the programs and starts one of them: vardrel (default), pellune or skorrin.
# Extra arguments go to the program (for example a colour-set number).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-vardrel}"
[ $# -gt 0 ] && shift
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vardrel pellune skorrin help_doc >/dev/null
# The programs find HELP.DOC and each other through the current directory and PATH.
cd build/bin
PATH="$PWD:$PATH" exec "./$program" "$@"
