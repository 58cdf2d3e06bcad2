"""The tmux harness the end-to-end scripts share.

A Pane is a detached tmux server of its own (its socket in a temporary
directory) holding a plain bash in a window of a fixed size; keys go in with
send-keys and the screen comes back with capture-pane. Every wait is for a
condition on the screen and either reaches it or fails the check it is in
(WaitFailed). check() prints one result a line and remembers the failures;
run_checks() skips with exit code 77 when tmux is missing, runs the checks,
removes the temporary directories and answers the exit code.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time

SYSTEM_PATH = "/usr/bin:/bin"
FAILURES = []
TEMP_DIRS = []


def scratch_root():
    """Where the temporary directories go: TMPDIR when it is set, else the build's scratch folder
    that ctest names (TEST_SCRATCH_DIR, emptied before each run), else the system's."""
    if os.environ.get("TMPDIR"):
        return None  # tempfile takes it
    root = os.environ.get("TEST_SCRATCH_DIR")
    if root and not os.path.isdir(root):
        os.makedirs(root, exist_ok=True)
        os.chmod(root, 0o755)  # the unprivileged runs reach into it
    return root or None


def temp_dir(prefix="e2e-"):
    """A new temporary directory, removed by run_checks() at the end."""
    path = tempfile.mkdtemp(prefix=prefix, dir=scratch_root())
    TEMP_DIRS.append(path)
    return path


def remove_temp_dirs():
    """Removes every temp_dir(), also those a check made unreadable inside."""
    for path in TEMP_DIRS:
        for root, dirs, _ in os.walk(path):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(path, ignore_errors=True)
    del TEMP_DIRS[:]


def terminal_env(path, drop=(), extra=None):
    """The environment of a pane's shell, made from nothing: PATH as given, a known terminal type and
    locale, HOME; none of the user's settings of the program (DOCREADER_*, NO_COLOR, ESCDELAY) unless
    extra sets them. drop: names to leave out of that; extra: names to add."""
    # SHELL: tmux starts the pane's command with it (a user such as nobody may have none that runs).
    env = {"PATH": path, "TERM": "xterm-256color", "LANG": "C.UTF-8", "HOME": os.environ.get("HOME", "/"),
           "SHELL": "/bin/sh"}
    for key in drop:
        env.pop(key, None)
    env.update(extra or {})
    return env


class WaitFailed(Exception):
    """A wait that did not reach its condition: the check it is in fails, with the screen."""

    def __init__(self, what, screen):
        super().__init__(what)
        self.screen = screen


_SGR = re.compile(r"\x1b\[[0-9;]*m")


def plain(row):
    """A row captured with colours, without them."""
    return _SGR.sub("", row)


_SGR_OR_CHAR = re.compile(r"\x1b\[([0-9;]*)([A-Za-z])|\x1b.|(.)", re.S)


def visible(rows):
    """Captured rows (capture-pane -e) as they can be compared however they were drawn: each
    character with the colours it shows in. A blank counts by its place only: tmux shows the
    colour an erase filled a cell with, but leaves it out of the capture."""
    result, state = [], {}
    for row in rows:  # the colours in effect carry on from one row to the next
        cells = []
        for sgr, final, char in _SGR_OR_CHAR.findall(row):
            if char:
                cells.append((char, None if char == " " else tuple(sorted(state.items()))))
                continue
            if final != "m":
                continue
            params = [int(p) if p else 0 for p in sgr.split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    state = {}
                elif p in (38, 48):  # extended colour: 5;n or 2;r;g;b
                    take = 3 if i + 1 < len(params) and params[i + 1] == 5 else 5
                    state["fg" if p == 38 else "bg"] = tuple(params[i:i + take])
                    i += take - 1
                elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
                    state["fg"] = p
                elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
                    state["bg"] = p
                elif 21 <= p <= 29:
                    state.pop("flag%d" % (p - 20 if p != 22 else 1), None)
                    if p == 22:
                        state.pop("flag2", None)
                else:
                    state["flag%d" % p] = True
                i += 1
        while cells and cells[-1][0] == " ":
            cells.pop()
        result.append(tuple(cells))
    return result


class Pane:
    """A detached tmux server of its own, with a plain bash in it."""

    def __init__(self, name, width, height, directory, env, timeout=5.0):
        # The server's socket in a directory of its own, removed with it: tmux leaves its socket behind.
        # A socket's path has room for 107 bytes only.
        self.socket = os.path.join(temp_dir("tmux-"), name)
        if len(self.socket.encode()) > 107:
            raise RuntimeError("%s: too long a path for tmux's socket; set TMPDIR to a shorter folder" % self.socket)
        # No history: the shell writes no file into HOME when the server ends.
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", str(width),
                        "-y", str(height), "-c", directory, "bash --norc --noprofile +o history"], env=env,
                       check=True)
        self.tmux("set-option", "-g", "status", "off")
        self.height = height
        self.timeout = timeout  # how long wait_for and exit_code wait unless told

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True, text=True,
                              check=True).stdout

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def raw(self, data):
        """Bytes exactly as given, as one write to the program's terminal."""
        self.tmux("send-keys", "-H", *["%02x" % b for b in data])

    def screen(self, colours=False):
        return self.tmux("capture-pane", "-p", *(["-e"] if colours else [])).split("\n")

    def dump(self):
        return "\n".join(self.screen())

    def text(self):
        """The screen with wrapped lines joined, so a long message is found whole."""
        return self.tmux("capture-pane", "-p", "-J")

    def status_row(self):
        rows = self.screen()
        return rows[self.height - 1] if len(rows) >= self.height else ""

    def resize(self, width, height):
        """Resizes the window; returns once the pane's terminal has the new size."""
        self.tmux("resize-window", "-x", str(width), "-y", str(height))
        self.height = height
        tty = self.tmux("display-message", "-p", "#{pane_tty}").strip()
        size = "%d %d" % (height, width)
        self._wait(lambda: subprocess.run(["stty", "-F", tty, "size"], capture_output=True, text=True)
                   .stdout.strip() == size, "the terminal to be %dx%d" % (width, height), None)

    def _wait(self, reached, what, timeout):
        end = time.time() + (self.timeout if timeout is None else timeout)
        while not reached():
            if time.time() >= end:
                raise WaitFailed("waited in vain for %s" % what, self.dump())
            time.sleep(0.05)
        return True

    def wait_for(self, text, timeout=None):
        """Waits until a row shows text; True, or WaitFailed."""
        return self._wait(lambda: any(text in row for row in self.screen()), repr(text), timeout)

    def wait_until(self, test, colours=False, timeout=None, what=None):
        """Waits until test(rows) holds for the screen; True, or WaitFailed."""
        return self._wait(lambda: test(self.screen(colours)), what or "the screen the check expects", timeout)

    def marker(self):
        """Clears the screen and leaves MARKER-BEFORE on it."""
        self.type("clear; echo MARKER-BEFORE")
        self.keys("Enter")
        self.wait_for("MARKER-BEFORE")

    def start(self, command):
        """Types command; its exit code follows as EXIT=n (the typed line never shows EXIT=)."""
        self.type('%s; echo EXIT""=$?' % command)
        self.keys("Enter")

    def exit_code(self, timeout=None):
        """The n of the first row starting EXIT=n; WaitFailed when none comes."""
        self._wait(lambda: any(row.startswith("EXIT=") for row in self.screen()), "the exit code", timeout)
        return next(int(row[5:].split()[0]) for row in self.screen() if row.startswith("EXIT="))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
        if os.path.exists(self.socket):
            os.unlink(self.socket)


def check(name, ok, detail=""):
    """Prints the result; on a failure also detail (a string, or a function giving it)."""
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        FAILURES.append(name)
        if callable(detail):
            detail = detail()
        if detail:
            print(detail)


def report():
    """The exit code of the run: 1 after a failed check, else 0."""
    if FAILURES:
        print("%d failed: %s" % (len(FAILURES), ", ".join(FAILURES)))
        return 1
    return 0


def run_checks(checks, only=(), ready=None):
    """Runs the checks (only those named in only, when given) and answers the exit code.

    77 when tmux is missing; ready() may answer an exit code to stop before the checks."""
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return 77
    if ready is not None:
        code = ready()
        if code:
            return code
    try:
        for run in checks:
            if not only or run.__name__ in only:
                try:
                    run()
                except WaitFailed as failed:
                    check("%s: %s" % (run.__name__, failed), False, failed.screen)
    finally:
        remove_temp_dirs()
    return report()
