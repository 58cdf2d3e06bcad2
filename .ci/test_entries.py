#!/usr/bin/env python3
"""The ctest entries of a build folder, as ctest lists them (--show-only=json-v1).

Usage: test_entries.py BUILD check      fails unless every entry has a time-out and no
                                        name carries a parameter's value
       test_entries.py BUILD programs   prints each GoogleTest program once, as
                                        "working directory<TAB>program"
"""
import json
import subprocess
import sys


def entries(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    return json.loads(listing)["tests"]


def properties(entry):
    return {p["name"]: p["value"] for p in entry.get("properties", [])}


def check(tests):
    faults = []
    for entry in tests:
        timeout = properties(entry).get("TIMEOUT")
        if not timeout or float(timeout) <= 0:
            faults.append("%s: no time-out" % entry["name"])
        if "GetParam()" in entry["name"] or "TypeParam" in entry["name"]:
            faults.append("%s: the name carries the parameter's value" % entry["name"])
    for fault in faults:
        print(fault)
    print("%d entries, %d faults" % (len(tests), len(faults)))
    return 1 if faults else 0


def programs(tests):
    seen = set()
    for entry in tests:
        command = entry.get("command", [])
        if len(command) < 2 or not any(arg.startswith("--gtest_filter=") for arg in command[1:]):
            continue
        if command[0] not in seen:
            seen.add(command[0])
            print("%s\t%s" % (properties(entry).get("WORKING_DIRECTORY", "."), command[0]))
    return 0


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("check", "programs"):
        print(__doc__.strip())
        return 2
    tests = entries(sys.argv[1])
    return check(tests) if sys.argv[2] == "check" else programs(tests)


if __name__ == "__main__":
    sys.exit(main())
