#!/usr/bin/env python3
"""Checks the include graph of the source tree: every #include of a folder
names its own floor or a lower one, nothing above platform/ includes a host
(Linux or POSIX) header, and the program floors above platform/ reach the PC
only through its doors: no BIOS or DOS insides, no host side of the console
or the run time, and the terminal and the machine's composition from app/
alone.

Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Floors from the bottom up. Folders on one floor may not include each other.
FLOORS = [
    ["platform"],           # memory, processor, settings, split
    ["platform/process"],   # the host process: signals, children
    ["platform/terminal"],
    ["platform/bios"],
    ["platform/dos"],
    ["platform/runtime"],
    ["platform/machine"],
    ["toolkit"],
    ["document"],
    ["frame"],
    ["output", "launcher"],
    ["viewer"],
    ["app"],
]
# The builder reads the document format and the character set (the
# platform's root headers), nothing else of the program.
EXTRA_ALLOWED = {"tools": {"document", "platform"}}

# The PC's insides, closed to the program floors.
PC_INSIDES = ("platform/bios/", "platform/dos/", "platform/runtime/console_control.h",
              "platform/runtime/runtime_control.h")
# The machine's composition and the terminal: main() in app/ chooses them.
COMPOSITION = ("platform/machine/", "platform/terminal/")

HOST_HEADERS = re.compile(
    r"#include <(unistd|fcntl|termios|signal|poll|dirent|spawn|curses|term|pthread)\.h>"
    r"|#include <sys/")
INCLUDE = re.compile(r'#include "([^"]+)"')


def folder_of(path):
    """The folder (as listed in FLOORS) that a repository path belongs to."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 3 and parts[0] == "platform" and parts[1] in (
            "process", "terminal", "bios", "dos", "runtime", "machine"):
        return "platform/" + parts[1]
    return parts[0]


def floor_of(folder):
    for level, folders in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def side_door(here, included):
    """Why a program floor may not include this, or None when it may."""
    if included.startswith(PC_INSIDES):
        return "the PC's insides above platform/"
    if included.startswith(COMPOSITION) and here != "app":
        return "the terminal or the machine outside app/"
    return None


def check(root):
    problems = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or source.relative_to(root).parts[0].startswith("build"):
            continue
        relative = source.relative_to(root).as_posix()
        here = folder_of(relative)
        if here in ("tests", "documents") or here.startswith("."):
            continue
        here_floor = floor_of(here)
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            if here_floor is not None and not here.startswith("platform") and HOST_HEADERS.search(line):
                problems.append(f"{relative}:{number}: host header above platform/: {line.strip()}")
            match = INCLUDE.search(line)
            if not match:
                continue
            included = match.group(1)
            if here_floor is not None and not here.startswith("platform"):
                door = side_door(here, included)
                if door:
                    problems.append(f"{relative}:{number}: {door}: {included}")
            target = folder_of(included)
            if target == here:
                continue
            if here in EXTRA_ALLOWED:
                if target not in EXTRA_ALLOWED[here] and target != here:
                    problems.append(f"{relative}:{number}: {here} may not include {match.group(1)}")
                continue
            target_floor = floor_of(target)
            if here_floor is None or target_floor is None:
                problems.append(f"{relative}:{number}: folder not on a floor: {match.group(1)}")
            elif target_floor >= here_floor:
                problems.append(f"{relative}:{number}: {here} includes {match.group(1)} "
                                f"from {'the same floor' if target_floor == here_floor else 'above'}")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
