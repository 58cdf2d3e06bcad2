#!/usr/bin/env bash
# Figures for a started program (not run by ctest): idle CPU over 10 s, the
# bytes one PgDn sends at 80x25 beside less paging the same text, and the
# time to the first screen beside less.
# Usage: tests/bench/measure_viewer.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
BIN=$BUILD/bin
WORK=$(mktemp -d)
SOCK=$WORK/tmux  # tmux leaves its socket behind: it goes with the directory
trap 'tmux -S $SOCK kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

start() {  # start CMD in a fresh 80x25 pane whose output is also logged
  tmux -S $SOCK kill-server 2>/dev/null || true
  tmux -S $SOCK -f /dev/null new-session -d -x 80 -y 25 "bash --norc --noprofile"
  tmux -S $SOCK set-option -g status off
  tmux -S $SOCK pipe-pane -o "cat >> $WORK/out"
  : > "$WORK/out"
  tmux -S $SOCK send-keys -l "$1"
  tmux -S $SOCK send-keys Enter
}
wait_for() { for _ in $(seq 1 200); do tmux -S $SOCK capture-pane -p | grep -q -- "$1" && return 0; sleep 0.02; done; return 1; }
now() { date +%s.%N; }

# Start to first screen.
# The program's own pid, written by the shell that becomes it: no search by name.
t0=$(now); start "cd $BIN && PATH=$BIN:\$PATH sh -c 'echo \$\$ > $WORK/pid; exec ./vardrel'"
wait_for "Select with arrow keys"; t1=$(now)
echo "vardrel: start to first screen $(echo "$t1 - $t0" | bc) s"
tmux -S $SOCK send-keys Enter; wait_for " L:   24"
pid=$(cat "$WORK/pid")
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
a=$(ticks); sleep 10; b=$(ticks)
echo "vardrel: idle CPU over 10 s: $((b - a)) ticks of 1/$(getconf CLK_TCK) s"
sleep 0.3; before=$(stat -c %s "$WORK/out")
tmux -S $SOCK send-keys PgDn; wait_for " L:   46"; sleep 0.3
after=$(stat -c %s "$WORK/out")
echo "vardrel: one PgDn sends $((after - before)) bytes"
tmux -S $SOCK send-keys q

# less over the plain text of every line, as GetLine gives it.
"$BUILD/tests/bin/dump_plain_lines" > "$WORK/plain.txt"
t0=$(now); start "less $WORK/plain.txt"; wait_for "About this index\|VARDREL\|:"; t1=$(now)
echo "less: start to first screen $(echo "$t1 - $t0" | bc) s"
sleep 0.3; before=$(stat -c %s "$WORK/out")
tmux -S $SOCK send-keys PgDn; sleep 0.5
after=$(stat -c %s "$WORK/out")
echo "less: one page down sends $((after - before)) bytes"
tmux -S $SOCK send-keys q
