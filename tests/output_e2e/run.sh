#!/usr/bin/env bash
# T to a file and P to LPT1 bound to a file, in the real program under tmux.
# Usage: run.sh <path of vardrel>
set -euo pipefail

program=$(readlink -f "$1")
work=$(mktemp -d /tmp/output_e2e.XXXXXX)
socket="output_e2e_$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  tmux_ capture-pane -p -t e2e >&2 2>/dev/null || true
  exit 1
}

# Waits until the screen shows the text (fixed string).
wait_for() {
  local text=$1
  for _ in $(seq 1 100); do
    if tmux_ capture-pane -p -t e2e | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "screen never showed: $text"
}

# Waits until the status row shows the key summary again (a dialog ended).
wait_status() {
  for _ in $(seq 1 200); do
    if tmux_ capture-pane -p -t e2e | sed -n 25p | grep -q '^ L: '; then return 0; fi
    sleep 0.1
  done
  fail "the status row never came back"
}

keys() { tmux_ send-keys -t e2e "$@"; }

lpt="$work/lpt1.out"
tmux_ new-session -d -s e2e -x 100 -y 30 -c "$work" \
  "env DOCREADER_LPT1=file:$lpt DOCREADER_PRINTER=file:$lpt DOCREADER_ROWS=25 TERM=xterm-256color \
   '$program'; echo EXITED:\$?; sleep 60"
# A document with its own menu screen starts there: cancel it.
for _ in $(seq 1 50); do
  screen=$(tmux_ capture-pane -p -t e2e)
  if grep -qF "<C>ancel" <<<"$screen"; then keys c; break; fi
  if sed -n 25p <<<"$screen" | grep -q '^ L: '; then break; fi
  sleep 0.1
done
wait_status

# T: the whole document to notes.txt in the current directory.
keys T
wait_for "<W>hole manuscript"
keys w
wait_for "Filename to send to:"
keys -l "Notes.txt"
keys Enter
wait_status
[ -f "$work/Notes.txt" ] || fail "Notes.txt was not created with the case typed"
head -c 4 "$work/Notes.txt" | od -An -tx1 | grep -q "0d 0a 0d 0a" || fail "no two leading empty lines"
lines=$(tr -cd '\n' < "$work/Notes.txt" | wc -c)
[ "$lines" -gt 1000 ] || fail "only $lines lines sent"

# P: HP, whole document, page length 66, no pause, plain box characters.
keys P
wait_for "<H>ewlett Packard"
keys h
wait_for "<W>hole manuscript"
keys w
wait_for "Printing page length:"
keys Enter
wait_for "Pause after each page"
keys Enter
wait_for "Use alternative line drawing characters"
keys Enter
wait_status
[ -s "$lpt" ] || fail "nothing reached LPT1"
first=$(head -n 1 "$lpt" | tr -d '\r')
[ "$first" = "$(printf '%73s.' 1)" ] || fail "first header line is [$first]"
grep -q $'\f' "$lpt" || fail "no page break in the print"

keys q
wait_for "EXITED:0"
echo "output e2e: ok ($lines lines sent, $(wc -c < "$lpt") bytes printed)"
