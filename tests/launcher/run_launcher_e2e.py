#!/usr/bin/env python3
"""End-to-end run of a run marker: vardrel starts pellune and comes back.

Usage: run_launcher_e2e.py BIN_DIR
Each check starts vardrel in its own detached tmux server (80x25) with
BIN_DIR on PATH, opens the section with the run markers, runs PELLUNE with
X, quits it with Q and looks for vardrel on the same page. Exit code 77 when
tmux is missing (the test is then skipped).
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import tmux_harness  # noqa: E402

BIN = os.path.abspath(sys.argv[1])


def new_pane(name, directory, extra_env, bin_dir=BIN):
    env = tmux_harness.terminal_env(bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                                    ("NO_COLOR", "DOCREADER_ROWS", "DOCREADER_EMS", "DOCREADER_DRIVE_C"),
                                    extra_env)
    return tmux_harness.Pane(name, 80, 25, directory, env, timeout=8.0)


def check(name, ok, pane=None):
    """On a failure the pane's screen follows the result."""
    tmux_harness.check(name, ok, pane.dump if pane else "")


def first_page_with_markers(rows):
    """The first page of the section with the run markers, whole: its status row is drawn last."""
    return (len(rows) > 24 and "VARDREL Article Index" in rows[0] and "About this index" in rows[1]
            and any("Trade-show reports index (PELLUNE)" in row for row in rows) and rows[24].startswith(" L:   24"))


def start_on_markers(pane):
    pane.start("clear; %s/vardrel" % BIN)
    pane.wait_for("Select with arrow keys")
    pane.keys("Enter")  # the first section holds the run markers
    return pane.wait_until(first_page_with_markers, what="the page with the run markers")


def back_on_the_same_page(pane):
    return pane.wait_until(first_page_with_markers, what="the page with the run markers again")


def swapped_to_ems():
    pane = new_pane("ems", BIN, {})
    try:
        check("vardrel shows the run markers", start_on_markers(pane), pane)
        before = pane.screen()[:24]
        pane.keys("x")
        check("the picker asks for a line", pane.wait_for("Select program to execute with arrow keys"), pane)
        pane.keys("Enter")
        check("pellune runs as the child", pane.wait_for("Trade-show reports 1985") and pane.wait_for("PELLUNE"), pane)
        pane.keys("q")
        check("back from pellune the viewer waits for a key",
              pane.wait_for("Press any key to return to text viewer"), pane)
        pane.keys("Space")
        check("vardrel is back on the same page", back_on_the_same_page(pane), pane)
        check("the text rows are as before", pane.screen()[:24] == before, pane)
        pane.keys("q")
        check("vardrel ends with 0 afterwards", pane.wait_for("EXIT=0"), pane)
    finally:
        pane.close()


def swapped_to_file():
    drive_c = tmux_harness.temp_dir("launcher-e2e-")
    swap_file = os.path.join(drive_c, "qzswap1.$$$")
    # C: is the scratch directory, so the programs must lie on it to be found through PATH.
    own_bin = os.path.join(drive_c, "bin")
    os.mkdir(own_bin)
    shutil.copy2(os.path.join(BIN, "pellune"), own_bin)
    pane = new_pane("file", drive_c, {"DOCREADER_EMS": "off", "DOCREADER_DRIVE_C": drive_c}, own_bin)
    try:
        check("vardrel without EMS shows the run markers", start_on_markers(pane), pane)
        pane.keys("x")
        pane.wait_for("Select program to execute")
        pane.keys("Down")
        pane.keys("Enter")  # [X -P:PELLUNE]: no key at the end
        check("pellune runs swapped to a file", pane.wait_for("Trade-show reports 1985"), pane)
        check("the swap file exists while pellune runs", os.path.exists(swap_file))
        pane.keys("q")
        check("with -P vardrel is back at once on the same page", back_on_the_same_page(pane), pane)
        check("the swap file is gone afterwards", not os.path.exists(swap_file))
        pane.keys("q")
        check("vardrel ends with 0", pane.wait_for("EXIT=0"), pane)
    finally:
        pane.close()


def programs_built():
    for program in ("vardrel", "pellune"):
        if not os.access(os.path.join(BIN, program), os.X_OK):
            print("missing " + program)
            return 1
    return 0


def main():
    return tmux_harness.run_checks([swapped_to_ems, swapped_to_file], ready=programs_built)


if __name__ == "__main__":
    sys.exit(main())
