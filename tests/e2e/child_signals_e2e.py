#!/usr/bin/env python3
"""End signals while a program started with X runs, in a real terminal (tmux). They are passed on to
the program; the reader waits for it, erases its swap file and ends in order with 128 + n, however
many arrive, and the shell's screen and terminal settings are as they were. When the terminal goes
away and the program does not end, the reader ends it 2 s later rather than wait for good.

Usage: child_signals_e2e.py BIN_DIR (exit code 77 when tmux is missing)
"""
import glob
import os
import signal
import stat
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
from tmux_harness import Pane, check, run_checks, temp_dir, terminal_env  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
PROMPT = "Press any key to return to text viewer"


def state_of(pid):
    """The process's state letter (R, S, T, Z ...); None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as status:
            return status.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def running(pid):
    """The process exists and has not ended (a zombie has)."""
    return state_of(pid) not in (None, "Z")


def stand_in_program(body):
    """A directory holding a shell script named pellune, for the run marker to start."""
    directory = temp_dir("child-signals-bin-")
    program = os.path.join(directory, "pellune")
    with open(program, "w") as script:
        script.write("#!/bin/sh\n" + body)
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    return directory


def children_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
            return [int(child) for child in children.read().split()]
    except OSError:
        return []


def wait_until(test, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if test():
            return True
        time.sleep(0.05)
    return test()


def read_pid(path, timeout=5.0):
    def written():
        try:
            with open(path) as text:
                return int(text.read().strip() or 0) > 0
        except (OSError, ValueError):
            return False
    if not wait_until(written, timeout):
        return 0
    with open(path) as text:
        return int(text.read().strip())


def swap_files(drive_c):
    return glob.glob(os.path.join(drive_c, "qzswap*"))


class Run:
    """vardrel in a pane of its own, C: a scratch directory (the swap file goes to its root), the
    rest of the host as D:, no EMS; path_first goes before the built programs on PATH."""

    def __init__(self, name, path_first=None):
        self.work = temp_dir("child-signals-")
        self.drive_c = os.path.join(self.work, "c")
        os.mkdir(self.drive_c)
        path = ":".join(p for p in (path_first, BIN, "/usr/bin:/bin") if p)
        env = terminal_env(path, extra={"DOCREADER_DRIVE_C": self.drive_c, "DOCREADER_DRIVE_D": "/",
                                        "DOCREADER_EMS": "off"})
        self.pane = Pane("child-signals-e2e", name, 80, 25, self.drive_c, env, timeout=8.0)
        self.reader = 0

    def start_first_program(self):
        """Starts vardrel, then the first program of its first page (PELLUNE, with the key prompt)."""
        pane = self.pane
        pane.marker()
        pane.type("stty -a > %s/stty-before" % self.work)
        pane.keys("Enter")
        pane.type("sh -c 'echo $$ > %s/reader.pid; exec %s/vardrel'; echo EXIT\"\"=$?; stty -a > %s/stty-after"
                  % (self.work, BIN, self.work))
        pane.keys("Enter")
        self.reader = read_pid(os.path.join(self.work, "reader.pid"))
        pane.wait_for("Select with arrow keys")
        pane.keys("Enter")
        pane.wait_for(" L:   24")
        pane.keys("x")
        pane.wait_for("Select program to execute")
        pane.keys("Enter")

    def settings_kept(self):
        def read(name):
            try:
                with open(os.path.join(self.work, name)) as text:
                    return text.read()
            except OSError:
                return None
        wait_until(lambda: read("stty-after"), 5.0)
        return read("stty-before") is not None and read("stty-before") == read("stty-after")


def two_terms_while_the_program_runs():
    run = Run("term")
    pane = run.pane
    try:
        run.start_first_program()
        check("the program runs", pane.wait_for("Trade-show reports"), pane.dump)
        children = children_of(run.reader)
        check("it runs as the reader's child", len(children) == 1, str(children))
        check("it runs swapped to a file", len(swap_files(run.drive_c)) == 1, str(swap_files(run.drive_c)))
        os.kill(run.reader, signal.SIGTERM)
        os.kill(run.reader, signal.SIGTERM)
        code = pane.exit_code(timeout=10)
        rows = pane.screen()
        check("the reader ends with 128 + 15", code == 143, "exit code %s\n%s" % (code, "\n".join(rows)))
        check("the program ended before the reader", not any(running(child) for child in children))
        check("the swap file is erased", not swap_files(run.drive_c), str(swap_files(run.drive_c)))
        check("the shell's screen is back", any("MARKER-BEFORE" in r for r in rows), "\n".join(rows))
        check("nothing of the program is left on it", not any("Trade-show" in r for r in rows), "\n".join(rows))
        check("the key prompt is not left on it", not any(PROMPT in r for r in rows), "\n".join(rows))
        check("the terminal's settings are as before", run.settings_kept())
    finally:
        pane.close()


def terminal_gone_while_a_program_ignores_it():
    pid_file = os.path.join(temp_dir("child-signals-"), "program.pid")
    run = Run("hangup", stand_in_program("trap '' HUP TERM\necho $$ > %s\nexec sleep 30\n" % pid_file))
    pane = run.pane
    try:
        run.start_first_program()
        child = read_pid(pid_file)
        check("the program that ignores the hang-up runs", child > 0 and running(child), pane.dump)
        check("it runs swapped to a file", len(swap_files(run.drive_c)) == 1, str(swap_files(run.drive_c)))
    finally:
        pane.close()  # the terminal goes away
    check("the reader does not wait for good", wait_until(lambda: not running(run.reader), 8.0))
    check("the program is ended", child > 0 and not running(child))
    check("the swap file is erased", not swap_files(run.drive_c), str(swap_files(run.drive_c)))


def stopped_and_brought_back_by_the_shell():
    got = os.path.join(temp_dir("child-signals-"), "got")
    run = Run("stop", stand_in_program("echo READING\nread line\necho \"$line\" > %s\n" % got))
    pane = run.pane
    try:
        run.start_first_program()
        check("the program reads the terminal", pane.wait_for("READING"), pane.dump)
        pane.keys("C-z")
        check("the shell has the terminal again", pane.wait_for("Stopped"), pane.dump)
        check("the reader is stopped with the program",
              wait_until(lambda: state_of(run.reader) == "T", 5.0))
        pane.type("fg")
        pane.keys("Enter")
        pane.type("typed after fg")
        pane.keys("Enter")
        check("the program goes on reading the terminal",
              wait_until(lambda: os.path.exists(got) and open(got).read() == "typed after fg\n", 5.0), pane.dump)
        check("the reader waits for a key after it", pane.wait_for(PROMPT), pane.dump)
        pane.keys("Space")
        pane.wait_for(" L:   24")
        pane.keys("q")
        # The shell went on with its command line when the job stopped: no exit code to read.
        check("the reader ends", wait_until(lambda: not running(run.reader), 5.0), pane.dump)
    finally:
        pane.close()


def programs_built():
    for name in ("vardrel", "pellune"):
        if not os.access(os.path.join(BIN, name), os.X_OK):
            print("missing " + name)
            return 1
    return 0


def main():
    return run_checks([two_terms_while_the_program_runs, terminal_gone_while_a_program_ignores_it,
                       stopped_and_brought_back_by_the_shell], ready=programs_built)


if __name__ == "__main__":
    sys.exit(main())
