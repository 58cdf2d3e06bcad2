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
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])
FAILURES = []


class Pane:
    def __init__(self, name, directory, extra_env, bin_dir=BIN):
        self.socket = "launcher-e2e-%d-%s" % (os.getpid(), name)
        env = dict(os.environ, PATH=bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   TERM="xterm-256color")
        for key in ("NO_COLOR", "DOCREADER_ROWS", "DOCREADER_EMS", "DOCREADER_DRIVE_C"):
            env.pop(key, None)
        env.update(extra_env)
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                        "-y", "25", "-c", directory, "bash --norc --noprofile"], env=env, check=True)
        subprocess.run(["tmux", "-L", self.socket, "set-option", "-g", "status", "off"], check=True)

    def keys(self, *keys):
        subprocess.run(["tmux", "-L", self.socket, "send-keys"] + list(keys), check=True)

    def type(self, text):
        subprocess.run(["tmux", "-L", self.socket, "send-keys", "-l", text], check=True)

    def screen(self):
        return subprocess.run(["tmux", "-L", self.socket, "capture-pane", "-p"], capture_output=True, text=True,
                              check=True).stdout.split("\n")

    def wait_for(self, text, timeout=8.0):
        end = time.time() + timeout
        while time.time() < end:
            if any(text in row for row in self.screen()):
                return True
            time.sleep(0.05)
        return False

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


def check(name, ok, pane=None):
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        FAILURES.append(name)
        if pane:
            print("\n".join(pane.screen()))


def start_on_markers(pane):
    pane.type("clear; %s/vardrel; echo EXIT=$?" % BIN)
    pane.keys("Enter")
    if not pane.wait_for("Select with arrow keys"):
        return False
    pane.keys("Enter")  # the first section holds the run markers
    return pane.wait_for("Trade-show reports index (PELLUNE)")


def back_on_the_same_page(pane):
    if not pane.wait_for("VARDREL Article Index"):
        return False
    time.sleep(0.2)  # the whole page, not only its first rows
    rows = pane.screen()
    return (len(rows) > 2 and "About this index" in rows[1]
            and any("Trade-show reports index (PELLUNE)" in row for row in rows))


def swapped_to_ems():
    pane = Pane("ems", BIN, {})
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
        time.sleep(0.3)
        check("the text rows are as before", pane.screen()[:24] == before, pane)
        pane.keys("q")
        check("vardrel ends with 0 afterwards", pane.wait_for("EXIT=0"), pane)
    finally:
        pane.close()


def swapped_to_file():
    drive_c = tempfile.mkdtemp(prefix="launcher-e2e-")
    swap_file = os.path.join(drive_c, "qzswap1.$$$")
    # C: is the scratch directory, so the programs must lie on it to be found through PATH.
    own_bin = os.path.join(drive_c, "bin")
    os.mkdir(own_bin)
    shutil.copy2(os.path.join(BIN, "pellune"), own_bin)
    pane = Pane("file", drive_c, {"DOCREADER_EMS": "off", "DOCREADER_DRIVE_C": drive_c}, own_bin)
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
        shutil.rmtree(drive_c, ignore_errors=True)


def main():
    if shutil.which("tmux") is None:
        print("tmux not found")
        return 77
    for program in ("vardrel", "pellune"):
        if not os.access(os.path.join(BIN, program), os.X_OK):
            print("missing " + program)
            return 1
    swapped_to_ems()
    swapped_to_file()
    if FAILURES:
        print("%d failed: %s" % (len(FAILURES), ", ".join(FAILURES)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
