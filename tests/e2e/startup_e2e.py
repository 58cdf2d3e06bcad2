#!/usr/bin/env python3
"""The built program's start on terminals and settings it cannot use, and
its fault paths where the terminal or the host's limits are the subject.

Usage: startup_e2e.py BIN_DIR
The refusals run the program on a pseudo-terminal of a given size (no tmux
needed): it must say why on standard error, draw nothing and end with the
right status. The rest runs in tmux. Exit code 77 when tmux is missing.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
from tmux_harness import SYSTEM_PATH, Pane, check, run_checks, temp_dir, terminal_env  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
VARDREL = os.path.join(BIN, "vardrel")


def clean_env(**settings):
    """A known environment: none of the program's variables but those given (None: left out)."""
    env = terminal_env(BIN + ":" + SYSTEM_PATH)
    env.update(settings)
    return {k: v for k, v in env.items() if v is not None}


def run_on_pty(columns, rows, env, keys=b"", seconds=5.0, unprivileged=False):
    """Runs vardrel on a pty of that size; answers (exit status, what it drew, its stderr).
    keys are typed once it drew something; a list of them one at a time, each when the
    drawing has stopped again. unprivileged: as root, a copy of vardrel runs as nobody
    (65534), for whom permissions count."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    directory = temp_dir("startup-")
    program, user = VARDREL, {}
    if unprivileged and os.geteuid() == 0:
        os.chmod(directory, 0o755)
        program = os.path.join(directory, "vardrel")
        shutil.copy2(VARDREL, program)
        user = {"user": 65534, "group": 65534, "extra_groups": []}
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env,
                               cwd=directory, start_new_session=True, **user)
    os.close(slave)
    drawn = b""
    pending = list(keys) if isinstance(keys, list) else [keys] if keys else []
    end = time.time() + seconds
    while time.time() < end and process.poll() is None:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                drawn += os.read(master, 65536)
            except OSError:
                break
        elif pending and drawn:
            os.write(master, pending.pop(0))
    try:
        status = process.wait(timeout=max(0.1, end - time.time()))
    except subprocess.TimeoutExpired:
        process.kill()
        status = None
    os.close(master)
    return status, drawn, process.stderr.read().decode("utf-8", "replace")


def closed_directory():
    """A directory its user may list but not enter, in a directory anyone may enter."""
    parent = temp_dir("startup-drive-")
    os.chmod(parent, 0o755)
    closed = os.path.join(parent, "closed")
    os.mkdir(closed, 0o644)
    os.chmod(closed, 0o644)
    return closed


def refusal_checks():
    closed = closed_directory()
    cases = [
        # name, columns, rows, settings, status, words of the message
        ("a bad setting", 80, 25, {"DOCREADER_ROWS": "30"}, 2, "DOCREADER_ROWS=30 is not understood: use 25, 43 or 50"),
        ("rows the adapter has no mode for", 80, 50, {"DOCREADER_ADAPTER": "cga", "DOCREADER_ROWS": "43"}, 2,
         "DOCREADER_ROWS=43 does not go with DOCREADER_ADAPTER=cga: that adapter shows 25 rows only"),
        ("a value with a line end", 80, 25, {"DOCREADER_ROWS": "25\n"}, 2, "DOCREADER_ROWS=25\\n is not understood"),
        ("a value with an escape sequence", 80, 25, {"DOCREADER_ADAPTER": "\x1b[2Jvga"}, 2,
         "DOCREADER_ADAPTER=\\x1b[2Jvga is not understood"),
        ("a drive the user may not enter", 80, 25, {"DOCREADER_DRIVE_C": closed}, 2,
         "DOCREADER_DRIVE_C=%s is not understood: it must name an existing directory that you may enter" % closed),
        ("a drive that is no directory", 80, 25, {"DOCREADER_DRIVE_C": "/nonexistent"}, 2,
         "DOCREADER_DRIVE_C=/nonexistent"),
        ("a printer setting not understood", 80, 25, {"DOCREADER_LPT1": "garbage"}, 2, "file:PATH"),
        ("a size the terminal does not tell", 0, 0, {}, 1, "size is unknown; it must be at least 80x25"),
        ("a terminal too small", 70, 20, {}, 1, "the terminal is 70x20; it must be at least 80x25"),
        ("fewer rows than DOCREADER_ROWS asks", 80, 30, {"DOCREADER_ROWS": "50"}, 1,
         "the terminal is 80x30; it must be at least 80x50"),
        ("a terminal type without cursor addressing", 80, 25, {"TERM": "dumb"}, 1, "cannot place the cursor"),
    ]
    for name, columns, rows, settings, status, words in cases:
        got, drawn, stderr = run_on_pty(columns, rows, clean_env(**settings), unprivileged=True)
        check("refused: %s" % name,
              got == status and words in stderr and stderr.count("\n") == 1 and "\x1b" not in stderr and drawn == b"",
              "status %r, stderr %r, drawn %r" % (got, stderr, drawn[:200]))


def escape_delay_checks():
    """Every whole number is taken for ESCDELAY: the program starts and ends with Q."""
    for value in ("0", "99999999999999999999"):
        status, drawn, stderr = run_on_pty(80, 25, clean_env(ESCDELAY=value), keys=b"q")
        check("ESCDELAY=%s is taken" % value, status == 0 and stderr == "" and b"\x1b[?1049h" in drawn,
              "status %r, stderr %r" % (status, stderr))


def unknown_terminal_checks():
    for term in ("no-such-terminal", None, "no-such\x1b[2J\nterminal"):
        status, drawn, stderr = run_on_pty(80, 25, clean_env(TERM=term), keys=b"q")
        what = "TERM not set" if term is None else "an unknown TERM" if "\n" not in term else "a TERM with control bytes"
        check("%s warns on one line and runs with the xterm sequences" % what,
              status == 0 and "using xterm sequences" in stderr and stderr.count("\n") == 1 and
              "\x1b" not in stderr and b"\x1b[?1049h" in drawn, "status %r, stderr %r" % (status, stderr))


def sgr_parameters(drawn):
    """The parameters of every SGR sequence the program drew."""
    return {int(p) for params in re.findall(rb"\x1b\[([0-9;]*)m", drawn) for p in params.split(b";") if p}


def terminal_type_checks():
    """What the terminal type's entry declares decides what is sent."""
    colours = set(range(30, 38)) | set(range(40, 48))
    bright = set(range(90, 98)) | set(range(100, 108))
    keys = [b"\r"] + [b"\x1b[B"] * 3 + [b"q", b"y"]  # into the text, three lines down, quit
    cases = [
        # name, TERM, settings, colours sent, bright colours sent
        ("TERM=vt100 (no colours) gets the monochrome adapter: no colours", "vt100", {}, False, False),
        ("TERM=vt100 with DOCREADER_ADAPTER=vga: colours, and no bright ones", "vt100", {"DOCREADER_ADAPTER": "vga"},
         True, False),
        ("TERM=xterm (8 colours): colours, and no bright ones", "xterm", {}, True, False),
        ("TERM=xterm-256color: bright colours too", "xterm-256color", {}, True, True),
    ]
    for name, term, settings, want_colours, want_bright in cases:
        status, drawn, stderr = run_on_pty(80, 25, clean_env(TERM=term, **settings), keys=keys)
        params = sgr_parameters(drawn)
        check(name, status == 0 and bool(params & colours) == want_colours and bool(params & bright) == want_bright,
              "status %r, stderr %r, SGR parameters %r" % (status, stderr, sorted(params)))
    status, drawn, stderr = run_on_pty(80, 25, clean_env(TERM="ansi"), keys=keys)
    check("TERM=ansi (no scroll margins): line moves set none",
          status == 0 and b"L:" in drawn and re.search(rb"\x1b\[[0-9;]*r", drawn) is None,
          "status %r, stderr %r" % (status, stderr))


def file_size_limit_checks():
    """Past the file size limit a send says "File write error" instead of dying."""
    work = temp_dir("startup-fsize-")
    pane = Pane("startup-e2e", "fsize", 80, 25, work, clean_env())
    try:
        pane.start("ulimit -f 50; %s" % VARDREL)
        opened = pane.wait_for("Select with arrow keys")
        pane.keys("Enter")
        pane.wait_for(" L:")
        pane.keys("t")
        pane.wait_for("<W>hole")
        pane.keys("w")
        pane.wait_for("Filename to send to:")
        pane.type("big.txt")
        pane.keys("Enter")
        reported = pane.wait_for("File write error", timeout=10)
        check("a send past the file size limit reports a write error", opened and reported, pane.dump)
        pane.keys("Space")
        pane.keys("Escape")
        pane.wait_for("Select with arrow keys")
        pane.keys("q")
        check("and the program goes on and ends normally", pane.exit_code() == 0, pane.dump)
        size = os.path.getsize(os.path.join(work, "big.txt")) if os.path.exists(os.path.join(work, "big.txt")) else 0
        check("the file stays within the limit", size <= 50 * 1024, "size %d" % size)
    finally:
        pane.close()


if __name__ == "__main__":
    sys.exit(run_checks([refusal_checks, escape_delay_checks, unknown_terminal_checks, terminal_type_checks,
                         file_size_limit_checks], only=sys.argv[2:]))
