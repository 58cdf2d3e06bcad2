#!/usr/bin/env python3
"""End-to-end runs of the built programs in a real terminal (tmux).

Usage: run_e2e.py BIN_DIR
Each check starts the program in its own detached tmux server of a fixed
size, sends keys, and reads the screen back with capture-pane. Exit code 77
when tmux is missing (the test is then skipped).
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
from tmux_harness import SYSTEM_PATH, Pane, check, run_checks, temp_dir, terminal_env  # noqa: E402

BIN = os.path.abspath(sys.argv[1])


def new_pane(name, width, height, directory, path_env):
    return Pane(name, width, height, directory, terminal_env(path_env))


def run_vardrel(name, width=80, height=25, directory=BIN, with_bin_on_path=True):
    path_env = (BIN + ":" if with_bin_on_path else "") + SYSTEM_PATH
    pane = new_pane(name, width, height, directory, path_env)
    pane.marker()
    pane.start("%s/vardrel" % BIN)
    return pane


def main_screen_checks():
    pane = run_vardrel("main")
    try:
        check("first screen is the section menu", pane.wait_for("Select with arrow keys"), pane.dump())
        pane.keys("Enter")
        check("Enter opens the section", pane.wait_for(" L:   24"), pane.status_row())
        pane.keys("PgDn")
        check("PgDn pages down", pane.wait_for(" L:   46"), pane.status_row())
        pane.keys("End")
        check("End shows the last line", pane.wait_for(" L: 7773 100%"), pane.status_row())
        pane.keys("Home")
        check("Home goes back to line 1", pane.wait_for(" L:   23   0%"), pane.status_row())

        pane.keys("f")
        pane.wait_for("Text to find:")
        pane.type("also printed")
        pane.keys("Enter")
        pane.wait_for("lobal or")
        pane.keys("Enter")
        found = pane.wait_until(lambda rows: "also printed" in rows[11])
        check("a match stands on row 12", found, pane.dump())
        check("the match is in the found colour",
              pane.wait_until(lambda rows: "46m" in rows[11] or "46;" in rows[11], colours=True),
              lambda: pane.screen(colours=True)[11])

        pane.keys("f")
        pane.wait_for("Text to find:")
        pane.keys("C-u")
        pane.type("zzqqxxnothere")
        pane.keys("Enter")
        pane.wait_for("lobal or")
        pane.keys("Enter")
        shown = pane.wait_for("- Global search unsuccessful -", 3)
        shown_at = time.time()
        check("a failed find shows its message", shown, pane.status_row())
        gone = pane.wait_until(lambda rows: "unsuccessful" not in rows[24], timeout=4)
        shown_for = time.time() - shown_at
        check("the message goes after 1.5 seconds", gone and 0.8 <= shown_for <= 4.0,
              "shown for %.2f s: %s" % (shown_for, pane.status_row()))

        pane.keys("F1")
        check("F1 shows the help page", pane.wait_for(" Help "), "\n".join(pane.screen()[:3]))
        pane.keys("x")
        pane.wait_for(" L:")
        before = pane.screen(colours=True)[1]
        pane.keys("M-c")
        changed = pane.wait_until(lambda rows: rows[1] != before, colours=True)
        check("Alt-C changes the colour set", changed, lambda: before + "\n" + pane.screen(colours=True)[1])

        pane.keys("q")
        restored = pane.wait_for("EXIT=0")
        rows = pane.screen()
        check("Q ends with exit code 0", restored, "\n".join(rows))
        check("Q restores the shell screen", any("MARKER-BEFORE" in r for r in rows), "\n".join(rows))
    finally:
        pane.close()


def help_missing_check():
    empty = temp_dir("viewer-e2e-")
    pane = run_vardrel("nohelp", directory=empty, with_bin_on_path=False)
    try:
        pane.wait_for("Select with arrow keys")
        pane.keys("Enter")
        pane.wait_for(" L:")
        pane.keys("F1")
        check("F1 without HELP.DOC reports it", pane.wait_for("Cannot find HELP.DOC.  Press any key."),
              pane.status_row())
        pane.keys("x")
        pane.keys("q")
        check("ends after the message", pane.wait_for("EXIT=0"))
    finally:
        pane.close()


def tall_screen_check():
    pane = run_vardrel("tall", height=50)
    try:
        check("80x50: first screen is the menu", pane.wait_for("Select with arrow keys"))
        pane.keys("Enter")
        pane.wait_for(" L:")
        rows = pane.screen()
        check("80x50: the status row is row 50", rows[49].startswith(" L:   49"), rows[49])
        pane.keys("q")
        check("80x50: ends with exit code 0", pane.wait_for("EXIT=0"))
    finally:
        pane.close()


def colour_option_check():
    pane = new_pane("option", 80, 25, BIN, SYSTEM_PATH)
    try:
        pane.start("%s/vardrel 19" % BIN)
        code = pane.exit_code()
        rows = pane.screen()
        check("vardrel 19 prints the valid colours", any("Valid colours 0..18" in r for r in rows), "\n".join(rows))
        check("vardrel 19 exits 0", code == 0, "\n".join(rows))
    finally:
        pane.close()


def main():
    return run_checks([main_screen_checks, help_missing_check, tall_screen_check, colour_option_check])


if __name__ == "__main__":
    sys.exit(main())
