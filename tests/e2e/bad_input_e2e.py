#!/usr/bin/env python3
"""Bad input for vardrel in a real terminal (tmux).

Usage: bad_input_e2e.py BIN_DIR CASE...   runs the named cases
       bad_input_e2e.py --list            prints the names of all cases
Pasted bursts, unknown and broken escape sequences, resizes, a terminal too
small or missing, odd command lines, damaged HELP.DOC files and odd PATH
values. Each case is a ctest entry of its own, and every run starts from its
own temporary directory, so nothing is written into the source or build tree.
Exit code 77 when tmux is missing.
"""
import os
import shlex
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import tmux_harness  # noqa: E402
from tmux_harness import SYSTEM_PATH, check, terminal_env, visible  # noqa: E402

BIN = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] != "--list" else ""
VARDREL = os.path.join(BIN, "vardrel")
ENV = shutil.which("env") or "/usr/bin/env"

MENU_PROMPT = "Select with arrow keys"
TITLE = "VARDREL Article Index"


def temp_dir():
    return tmux_harness.temp_dir("viewer-bad-input-")


class Pane(tmux_harness.Pane):
    """A pane with the system PATH, in a new temporary directory unless told."""

    def __init__(self, name, width=80, height=25, directory=None):
        super().__init__("viewer-bad", name, width, height, directory or temp_dir(), terminal_env(SYSTEM_PATH))

    def run(self, command):
        """Runs command (from a script, so a long one stays off the screen) after
        a marker line; its exit code follows as EXIT=n."""
        script = os.path.join(temp_dir(), "run.sh")
        with open(script, "w") as f:
            f.write(command + "\n")
        self.marker()
        self.start("bash %s" % script)


def vardrel_command(args=(), path=SYSTEM_PATH, stdin=None, program=None, prefix=()):
    """vardrel (or program) with its own PATH (None: unset), the shell keeping its own."""
    env = [ENV] + (["-u", "PATH"] if path is None else ["PATH=" + path])
    command = " ".join(shlex.quote(part) for part in list(prefix) + env + [program or VARDREL] + list(args))
    return ("%s | " % stdin if stdin else "") + command


def slug(label):
    """A case name from a label: lower-case words joined by underscores."""
    return "_".join("".join(c if c.isalnum() else " " for c in label.lower()).split())


def frame_rows_intact(pane):
    """The title row names the product and the status row shows the line number."""
    rows = pane.screen()
    if len(rows) < pane.height:
        return False
    return TITLE in rows[0] and rows[pane.height - 1].startswith(" L:")


def open_text(pane):
    """From the section menu into the text of section 1."""
    if not pane.wait_for(MENU_PROMPT):
        return False
    pane.keys("Enter")
    return pane.wait_for(" L:   24")


def quits_to_shell(pane, name):
    pane.keys("q")
    code = pane.exit_code()
    rows = pane.screen()
    check(name + ": Q ends with exit code 0", code == 0, "\n".join(rows))
    check(name + ": the shell screen is back", any("MARKER-BEFORE" in r for r in rows), "\n".join(rows))


# ---------------------------------------------------------------------------
# Pasted text and escape sequences

# Letters that are commands (B mark, S bookmark, I info, H help, + and -
# sections, Space and Tab, R repeat) mixed with ones that do nothing; no Q,
# which would quit, and no F, T, P, M or X, which open their own dialogs.
BURST = ("abide by the rules, hold + grind - sublime iron bars, "
         "kind words: sound logic, sure hands, evil wizards in silly jars. ") * 6


def paste_burst_check():
    name = "paste"
    pane = Pane(name)
    try:
        pane.run(vardrel_command(path=BIN))
        check(name + ": text opens", open_text(pane), pane.dump())
        before = pane.status_row()
        pane.type(BURST)
        pane.wait_settled(quiet=0.5, timeout=15)
        # The burst may end inside the info window or the help page; one key closes either.
        if not frame_rows_intact(pane):
            pane.keys("Escape")
            pane.wait_settled()
        check(name + ": still running with the frame rows", frame_rows_intact(pane), pane.dump())
        check(name + ": the burst's paging keys moved the view", pane.status_row() != before,
              before + "\n" + pane.status_row())
        pane.keys("End")
        check(name + ": keys still work after the burst", pane.wait_for(" L: 7773 100%"), pane.dump())

        # A burst that opens the find prompt: it takes what fits, Esc leaves it.
        pane.type("f" + "x" * 300)
        pane.wait_settled()
        pane.keys("Escape")
        pane.wait_settled()
        check(name + ": a burst into the find prompt leaves the frame rows", frame_rows_intact(pane), pane.dump())
        pane.keys("Home")
        check(name + ": Home after the find burst", pane.wait_for(" L:   23   0%"), pane.dump())
        quits_to_shell(pane, name)
    finally:
        pane.close()


# None of them holds a B, which would mark a block and change the colours.
ESCAPES = [
    ("unknown tilde key", b"\x1b[999~"),
    ("unknown final byte with modifier", b"\x1b[1;99X"),
    ("SS3 with nothing after it", b"\x1bO"),
    ("lone CSI then letters", b"\x1b[" + b"acdz"),
    ("CSI with huge parameters", b"\x1b[" + b"9" * 40 + b";" + b"9" * 40 + b"A"),
    ("CSI with many parameters", b"\x1b[" + b"1;" * 100 + b"B"),
    ("bracketed paste", b"\x1b[200~12 34 56\x1b[201~"),
    ("unterminated bracketed paste", b"\x1b[200~"),
    ("OSC without terminator", b"\x1b]0;title"),
    ("OSC with terminator", b"\x1b]11;?\x1b\\"),
    ("private CSI", b"\x1b[?1049h\x1b[>c"),
    ("invalid UTF-8", b"\xc3\x28\xff\xfe\x80"),
    ("Alt with a sequence, then broken ones", b"\x1b\x1b[A\x1b\x1b[\x1b[1;\x1bO"),
]


def escape_sequence_check():
    name = "escapes"
    pane = Pane(name)
    try:
        pane.run(vardrel_command(path=BIN))
        check(name + ": text opens", open_text(pane), pane.dump())
        pane.keys("Home")
        pane.wait_for(" L:   23   0%")
        pane.keys("PgDn")
        pane.wait_for(" L:   45")
        before = pane.wait_settled()
        for label, data in ESCAPES:
            pane.raw(data)
            pane.wait_settled()
            # Bytes that are no sequence are keys (Esc and a character is the
            # Alt key): a prompt they opened is left with Esc, the menu with C.
            for _ in range(4):
                if frame_rows_intact(pane):
                    break
                pane.keys("c" if any(MENU_PROMPT in r for r in pane.screen()) else "Escape")
                pane.wait_settled()
            check(name + ": " + label + ": frame rows intact", frame_rows_intact(pane), pane.dump())
            rows = pane.screen()
            check(name + ": " + label + ": every row fits the terminal",
                  all(len(r) <= 80 for r in rows) and len(rows) >= 25, pane.dump())
        # Back where it was: the keys after the bad bytes are decoded again.
        pane.keys("Home")
        pane.wait_for(" L:   23   0%")
        pane.keys("PgDn")
        pane.wait_for(" L:   45")
        after = pane.wait_settled()
        check(name + ": the same page looks the same afterwards", visible(before[1:-1]) == visible(after[1:-1]),
              "\n".join(before) + "\n----\n" + "\n".join(after))
        quits_to_shell(pane, name)
    finally:
        pane.close()


# ---------------------------------------------------------------------------
# Terminal size and no terminal

def resize_check():
    name = "resize"
    pane = Pane(name)
    try:
        pane.run(vardrel_command(path=BIN))
        check(name + ": text opens", open_text(pane), pane.dump())
        pane.keys("PgDn")
        pane.wait_for(" L:   46")
        before = pane.wait_settled()
        for width, height in ((70, 20), (80, 20), (79, 25)):
            pane.resize(width, height)
            check(name + ": %dx%d shows the notice" % (width, height), pane.wait_for("Terminal too small"),
                  pane.dump())
            pane.resize(80, 25)
            shown = pane.wait_for(" L:   46")
            after = pane.wait_settled()
            check(name + ": back to 80x25 after %dx%d redraws" % (width, height),
                  shown and visible(after) == visible(before),
                  "\n".join(before) + "\n----\n" + "\n".join(after))
        # Keys typed while the notice is up are dropped: nothing acts unseen, and the screen comes
        # back as it was; the keys after it act.
        pane.resize(60, 15)
        check(name + ": 60x15 shows the notice", pane.wait_for("Terminal too small"), pane.dump())
        pane.keys("End")
        pane.screen()  # a round trip: the key is on its way before the terminal grows
        pane.resize(80, 25)
        check(name + ": a key while too small is dropped", pane.wait_for(" L:   46"), pane.dump())
        pane.keys("Down")
        check(name + ": keys act again", pane.wait_for(" L:   47"), pane.dump())
        pane.resize(100, 40)
        pane.keys("End")
        check(name + ": larger than 80x25 still shows the screen", pane.wait_for(" L: 7773 100%"), pane.dump())
        pane.resize(80, 25)
        pane.wait_settled()
        check(name + ": frame rows after growing and shrinking", frame_rows_intact(pane), pane.dump())
        quits_to_shell(pane, name)
    finally:
        pane.close()


def too_small_at_start_check():
    name = "70x20 at start"
    pane = Pane("small", 70, 20)
    output = os.path.join(temp_dir(), "output")
    try:
        pane.marker()
        pane.tmux("pipe-pane", "-o", "cat > " + shlex.quote(output))  # every byte the pane gets from now on
        pane.run(vardrel_command(path=BIN))
        code = pane.exit_code()
        text = pane.text()  # the message starts with the program's path and may wrap
        pane.tmux("pipe-pane")
        with open(output, "rb") as f:
            sent = f.read()
        check(name + ": exits non-zero", code not in (None, 0), text)
        check(name + ": says the terminal is too small", "70x20" in text and "80x25" in text, text)
        check(name + ": draws nothing", "MARKER-BEFORE" in text and MENU_PROMPT not in text and TITLE not in text
              and b"EXIT=" in sent and b"\x1b[?1049h" not in sent and b"VARDREL" not in sent, text + "\n" + repr(sent[-400:]))
    finally:
        pane.close()


def no_terminal_check():
    name = "stdin not a terminal"
    pane = Pane("pipe")
    try:
        pane.run(vardrel_command(path=BIN, stdin="echo"))
        code = pane.exit_code()
        text = pane.text()  # the message starts with the program's path and may wrap
        check(name + ": exits non-zero", code not in (None, 0), text)
        check(name + ": says it needs a terminal", "must be a terminal" in text, text)
        check(name + ": draws nothing", MENU_PROMPT not in text and TITLE not in text, text)
    finally:
        pane.close()
    # Without tmux in between: a pipe on every side, nothing but the message.
    result = subprocess.run([VARDREL], stdin=subprocess.DEVNULL, capture_output=True, timeout=10,
                            cwd=temp_dir(), env=terminal_env(BIN))
    check(name + ": from a pipe exits non-zero", result.returncode != 0, repr(result))
    check(name + ": from a pipe writes only the message", result.stdout == b"" and b"terminal" in result.stderr
          and b"\x1b" not in result.stderr, repr(result))


# ---------------------------------------------------------------------------
# Command lines

# (label, arguments, what happens): "runs" opens as without a parameter,
# "message" prints the valid colours and exits 0.
COMMAND_LINES = [
    ("no parameter", [], "runs"),
    ("two parameters are ignored", ["5", "6"], "runs"),
    ("two bad parameters are ignored", ["abc", "99"], "runs"),
    ("very long valid parameter", ["000005" + "7" * 5000], "runs"),
    ("very long bad parameter", ["1" * 5000], "message"),
    ("non-ASCII parameter", ["\u00fc"], "message"),
    ("minus one", ["-1"], "message"),
    ("eleven nines", ["99999999999"], "message"),
    ("nineteen", ["19"], "message"),
]


def text_colours(args):
    """The colours of the first text page with these arguments (SGR sequences of rows 2..24)."""
    pane = Pane("colours")
    try:
        pane.run(vardrel_command(args, path=BIN))
        if not open_text(pane):
            return None
        rows = pane.wait_settled()
        pane.keys("q")
        pane.exit_code()
        return rows[1:24]
    finally:
        pane.close()


def colour_option_check():
    plain = text_colours([])
    five = text_colours(["5"])
    check("command line: set 5 differs from the document's own set", plain is not None and plain != five)


def command_line_check(label, args, outcome):
    name = "command line: " + label
    expected = None
    if outcome == "runs":
        expected = text_colours(["5"] if args and args[0].startswith("000005") else [])
    pane = Pane("args")
    try:
        pane.run(vardrel_command(args, path=BIN))
        if outcome == "message":
            code = pane.exit_code()
            text = pane.dump()
            check(name + ": prints the valid colours", "Valid colours 0..18" in text, text)
            check(name + ": exits 0", code == 0, text)
            check(name + ": hands the screen back", "MARKER-BEFORE" in text and MENU_PROMPT not in text, text)
        else:
            check(name + ": opens on the menu", pane.wait_for(MENU_PROMPT), pane.dump())
            check(name + ": no message", all("Valid colours" not in r for r in pane.screen()), pane.dump())
            pane.keys("Enter")
            pane.wait_for(" L:   24")
            rows = pane.wait_settled()[1:24]
            check(name + ": text in the expected colours", rows == expected,
                  "\n".join(rows) + "\n----\n" + "\n".join(expected or []))
            quits_to_shell(pane, name)
    finally:
        pane.close()


# ---------------------------------------------------------------------------
# HELP.DOC and PATH

def help_variants():
    """(label, how to make HELP.DOC in a directory, what F1 shows)."""
    def write(data):
        def make(directory):
            with open(os.path.join(directory, "HELP.DOC"), "wb") as f:
                f.write(data)
        return make

    def directory(d):
        os.mkdir(os.path.join(d, "HELP.DOC"))

    def unreadable(d):
        write(b"Keys: hidden\r\n")(d)
        os.chmod(os.path.join(d, "HELP.DOC"), 0)

    return [
        ("empty", write(b""), "help"),
        ("binary bytes", write(bytes(range(256)) * 8), "help"),
        ("no line ends", write(b"Key: words without end " * 60), "help"),
        ("lines of 300 characters", write((b"Long:" + b"w" * 300 + b"\r\n") * 30), "help"),
        ("LF line ends only", write(b"Key one: a\nKey two: b\n" * 40), "help"),
        ("a directory named HELP.DOC", directory, "missing"),
        # Only a regular file is a help file: a named pipe nobody writes to
        # or a device that never ends would hold F1 for good.
        ("a named pipe", lambda d: os.mkfifo(os.path.join(d, "HELP.DOC")), "missing"),
        ("a link to an endless device", lambda d: os.symlink("/dev/zero", os.path.join(d, "HELP.DOC")), "missing"),
        ("a dangling symbolic link", lambda d: os.symlink("/nonexistent/HELP.DOC", os.path.join(d, "HELP.DOC")),
         "missing"),
        ("a symbolic link to itself", lambda d: os.symlink(os.path.join(d, "HELP.DOC"), os.path.join(d, "HELP.DOC")),
         "missing"),
        ("unreadable", unreadable, "missing"),
    ]


def unprivileged_run(directory):
    """As root: vardrel copied into directory and run as nobody (65534), who cannot read what root made
    unreadable. Otherwise vardrel as it is."""
    if os.geteuid() != 0:
        return vardrel_command(path=SYSTEM_PATH)
    os.chmod(directory, 0o755)
    program = os.path.join(directory, "vardrel")
    shutil.copy2(VARDREL, program)
    setpriv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    return vardrel_command(path=SYSTEM_PATH, program=program, prefix=setpriv)


def frame_whole(rows, height):
    """The help page's frame: every side cell in place, nothing outside the 80 columns."""
    if len(rows) < height or any(len(r) > 80 for r in rows[:height]):
        return False
    inner = rows[1:height - 1]
    return (rows[0].startswith("\u250c") and rows[0].endswith("\u2510")
            and rows[height - 1].startswith("\u2514") and rows[height - 1].endswith("\u2518")
            and all(len(r) == 80 and r[0] == "\u2502" and r[79] == "\u2502" for r in inner))


def f1_shows(pane, name, expected):
    pane.keys("F1")
    if expected == "help":
        shown = pane.wait_for(" Press any key ")
        pane.wait_settled()
        plain = pane.screen()
        check(name + ": F1 shows the help page", shown and " Help " in plain[0], "\n".join(plain))
        check(name + ": the frame stays whole", frame_whole(plain, pane.height), "\n".join(plain))
    else:
        check(name + ": F1 reports the missing file", pane.wait_for("Cannot find HELP.DOC.  Press any key."),
              pane.dump())
    pane.keys("Escape")
    pane.wait_for(" L:")
    pane.wait_settled()
    check(name + ": the text screen comes back", frame_rows_intact(pane), pane.dump())


def f1_check(name, directory, command, expected):
    """command run in directory: the text opens, F1 shows what is expected, Q ends."""
    pane = Pane("f1", directory=directory)
    try:
        pane.run(command)
        check(name + ": text opens", open_text(pane), pane.dump())
        f1_shows(pane, name, expected)
        quits_to_shell(pane, name)
    finally:
        pane.close()


def help_file_check(label, make, expected):
    directory = temp_dir()
    make(directory)
    command = unprivileged_run(directory) if label == "unreadable" else vardrel_command(path=SYSTEM_PATH)
    f1_check("HELP.DOC " + label, directory, command, expected)


def help_long_lines_check():
    """The 300-character lines: the first 78 characters on row 3, the next line on row 4."""
    directory = temp_dir()
    with open(os.path.join(directory, "HELP.DOC"), "wb") as f:
        f.write(b"A:" + b"a" * 298 + b"\r\nB:" + b"b" * 298 + b"\r\n")
    pane = Pane("longhelp", directory=directory)
    try:
        pane.run(vardrel_command(path=SYSTEM_PATH))
        open_text(pane)
        pane.keys("F1")
        pane.wait_for(" Press any key ")
        rows = pane.screen()
        check("HELP.DOC long lines: cut at column 79", rows[2] == "\u2502A:" + "a" * 76 + "\u2502", rows[2])
        check("HELP.DOC long lines: the next line is read normally", rows[3] == "\u2502B:" + "b" * 76 + "\u2502",
              rows[3])
        pane.keys("x")
        quits_to_shell(pane, "HELP.DOC long lines")
    finally:
        pane.close()


def path_variants():
    long_entries = []
    while len(":".join(long_entries)) < 10000:
        long_entries.append("/nonexistent/dir%04d" % len(long_entries))
    long_path = ":".join(long_entries)
    return [
        ("PATH empty", "", "missing"),
        ("PATH unset", None, "missing"),
        ("PATH of 10,000 characters", long_path, "missing"),
        ("PATH of 10,000 characters, help first", BIN + ":" + long_path, "help"),
        ("PATH with empty entries", "::" + SYSTEM_PATH + "::" + BIN + ":", "help"),
        ("PATH of empty entries only", ":::", "missing"),
    ]


def path_check(label, path, expected):
    f1_check(label, temp_dir(), vardrel_command(path=path), expected)


def cases():
    """Every case by name: each runs on its own, as a ctest entry of its own."""
    named = {
        "paste": paste_burst_check,
        "escapes": escape_sequence_check,
        "resize": resize_check,
        "small_at_start": too_small_at_start_check,
        "no_terminal": no_terminal_check,
        "colour_option": colour_option_check,
        "help_long_lines": help_long_lines_check,
    }
    for label, args, outcome in COMMAND_LINES:
        named["command_line_" + slug(label)] = lambda a=(label, args, outcome): command_line_check(*a)
    for label, make, expected in help_variants():
        named["help_" + slug(label)] = lambda a=(label, make, expected): help_file_check(*a)
    for label, path, expected in path_variants():
        named[slug(label)] = lambda a=(label, path, expected): path_check(*a)
    return named


def main():
    named = cases()
    if sys.argv[1:] == ["--list"]:
        print("\n".join(named))
        return 0
    unknown = [name for name in sys.argv[2:] if name not in named]
    if unknown or len(sys.argv) < 3:
        print("usage: bad_input_e2e.py BIN_DIR CASE... (--list names them); unknown: %s" % " ".join(unknown))
        return 2
    return tmux_harness.run_checks([named[name] for name in sys.argv[2:]])


if __name__ == "__main__":
    sys.exit(main())
