#!/usr/bin/env bash
# CPU time of a process that waits for keys for 10 s in a real terminal (tmux):
# once with the idle call's short waits, once with one long wait.
# Usage: measure_wait_cpu.sh BUILD_DIR
set -euo pipefail
demo="${1:?build directory}/tests/bin/terminal_demo"
out="$(mktemp -d)"
socket="$out/tmux"  # tmux leaves its socket behind: it goes with the directory
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$out"' EXIT
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "$demo wait 10 $out/short 30; $demo wait 10 $out/long 10000; sleep 60"
for _ in $(seq 1 300); do
  [[ -s "$out/long" ]] && break
  sleep 0.1
done
echo "10 s waiting, 30 ms waits with a Present before each: $(cat "$out/short") ms CPU"
echo "10 s waiting, one blocked wait:                      $(cat "$out/long") ms CPU"
