#!/usr/bin/env python3
"""T to a file and P to LPT1 bound to a file, in the real program under tmux.

Usage: output_e2e.py PROGRAM
The program runs on 25 rows in a 100x30 pane of its own tmux server, in a
temporary directory, with LPT1 bound to a file there. Exit code 77 when tmux
is missing (the test is then skipped).
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import tmux_harness  # noqa: E402
from tmux_harness import SYSTEM_PATH, check  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1])
STATUS_ROW = 24  # row 25 of the pane: the program uses 25 rows


def status_back(pane):
    """The status row shows the key summary again: a dialog ended."""
    return pane.wait_until(lambda rows: len(rows) > STATUS_ROW and rows[STATUS_ROW].startswith(" L: "), timeout=20)


def start_send(pane, range_key, name):
    """T with the range answer range_key to the file name typed."""
    pane.keys("T")
    check("T asks for the range", pane.wait_for("<W>hole manuscript"), pane.dump)
    pane.keys(range_key)
    check("T asks for the file name", pane.wait_for("Filename to send to:"), pane.dump)
    pane.type(name)
    pane.keys("Enter")


def send_and_print():
    work = tmux_harness.temp_dir("output-e2e-")
    lpt = os.path.join(work, "lpt1.out")
    env = tmux_harness.terminal_env(SYSTEM_PATH, extra={"DOCREADER_LPT1": "file:" + lpt, "DOCREADER_ROWS": "25"})
    pane = tmux_harness.Pane("output-e2e", "main", 100, 30, work, env, timeout=10.0)
    try:
        pane.start(PROGRAM)
        # A document with its own menu screen starts there: cancel it.
        started = pane.wait_until(lambda rows: any("<C>ancel" in r for r in rows)
                                  or (len(rows) > STATUS_ROW and rows[STATUS_ROW].startswith(" L: ")))
        if any("<C>ancel" in r for r in pane.screen()):
            pane.keys("c")
        check("the program starts", started and status_back(pane), pane.dump)

        # T: the whole document to Notes.txt in the current directory.
        start_send(pane, "w", "Notes.txt")
        check("the send ends", status_back(pane), pane.dump)
        sent_path = os.path.join(work, "Notes.txt")
        check("the file is created with the case typed", os.path.exists(sent_path), lambda: str(os.listdir(work)))
        sent = open(sent_path, "rb").read() if os.path.exists(sent_path) else b""
        check("the file starts with two empty lines", sent.startswith(b"\r\n\r\n"), repr(sent[:40]))
        check("the whole document is sent", sent.count(b"\n") > 1000, "%d lines" % sent.count(b"\n"))

        # T to the program's own terminal: the text lands over the screen,
        # which is drawn again, whole, once the send ends.
        before = pane.screen()[:STATUS_ROW + 1]
        start_send(pane, "c", "/dev/tty")
        check("the terminal counts as a file that exists", pane.wait_for("<A>ppend or <O>verwrite"), pane.dump)
        pane.keys("o")
        check("after a send to the terminal the screen is whole again",
              pane.wait_until(lambda rows: rows[:STATUS_ROW + 1] == before), pane.dump)

        # P: HP, whole document, page length 66, no pause, plain box characters.
        pane.keys("P")
        check("P asks for the printer", pane.wait_for("<H>ewlett Packard"), pane.dump)
        pane.keys("h")
        check("P asks for the range", pane.wait_for("<W>hole manuscript"), pane.dump)
        pane.keys("w")
        for question in ("Printing page length:", "Pause after each page", "Use alternative line drawing characters"):
            check("P asks: " + question, pane.wait_for(question), pane.dump)
            pane.keys("Enter")
        check("the print ends", status_back(pane), pane.dump)
        printed = open(lpt, "rb").read() if os.path.exists(lpt) else b""
        check("the print reached LPT1", len(printed) > 0)
        first = printed.split(b"\n", 1)[0].rstrip(b"\r")
        check("the first header line numbers page 1", first == b" " * 72 + b"1.", repr(first))
        check("the print holds page breaks", b"\f" in printed)

        pane.keys("q")
        check("Q ends with exit code 0", pane.exit_code() == 0, pane.dump)
    finally:
        pane.close()


def main():
    return tmux_harness.run_checks([send_and_print])


if __name__ == "__main__":
    sys.exit(main())
