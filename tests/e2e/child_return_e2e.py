#!/usr/bin/env python3
"""A run marker into a sibling program and back, in a real terminal (tmux): the key prompt after
the child stands on the shell's screen until the key is read, and is gone from it once the reader
has quit; the rest of the shell's screen is kept.

Usage: child_return_e2e.py BIN_DIR (exit code 77 when tmux is missing)
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
from tmux_harness import Pane, check, run_checks, terminal_env  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
PROMPT = "Press any key to return to text viewer"


def key_prompt_check():
    env = terminal_env(BIN + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
    pane = Pane("prompt", 80, 25, BIN, env)
    try:
        pane.marker()
        pane.start("%s/vardrel" % BIN)
        pane.wait_for("Select with arrow keys")
        pane.keys("Enter")
        pane.wait_for(" L:   24")
        pane.keys("x")  # the first page holds three run markers: the bar comes up
        pane.wait_for("Select program to execute")
        pane.keys("Enter")  # the first, PELLUNE, waits for a key when it ends
        check("the child program runs", pane.wait_for("Trade-show reports"), pane.dump)
        pane.keys("q")
        check("the key prompt stands on the shell's screen", pane.wait_for(PROMPT), pane.dump)
        pane.keys("Space")
        check("the key brings the reader back", pane.wait_for(" L:   24"), pane.dump)
        pane.keys("q")
        code = pane.exit_code()
        rows = pane.screen()
        check("the reader ends with exit code 0", code == 0, "\n".join(rows))
        check("the shell's screen is back", any("MARKER-BEFORE" in r for r in rows), "\n".join(rows))
        check("the program run is named on it", any("Executing PELLUNE" in r for r in rows), "\n".join(rows))
        check("the key prompt is gone from it", not any(PROMPT in r for r in rows), "\n".join(rows))
    finally:
        pane.close()


def main():
    return run_checks([key_prompt_check])


if __name__ == "__main__":
    sys.exit(main())
