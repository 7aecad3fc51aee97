#!/usr/bin/env python3
"""The floor check: lists the includes of src/ that run up a floor and fails on
one that scripts/floors_allowed.txt does not allow, or on an allowed one that is
no longer in the tree.

The floors, lowest first: platform, data, table, window, settlement,
connection, watch. A file may include headers of its own floor and of the
floors below it; an include of a higher floor is an upward one.

  scripts/floors.py          check; name what is wrong on standard error
  scripts/floors.py --list   also list every upward include with its reason
"""
import os
import re
import sys

FLOORS = ["platform", "data", "table", "window", "settlement", "connection", "watch"]
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SRC = os.path.join(ROOT, "src")
ALLOWED = os.path.join(ROOT, "scripts", "floors_allowed.txt")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ENTRY = re.compile(r"^(\S+)\s+->\s+(\S+)\s+:\s+(\S.*)$")


def floor_of(path):
    top = path.split("/", 1)[0]
    return FLOORS.index(top) if top in FLOORS else None


def upward_includes():
    """(file, header, line number) for each include that runs up a floor."""
    found = []
    for folder, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(folder, name), SRC).replace(os.sep, "/")
            own = floor_of(rel)
            if own is None:
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = floor_of(m.group(1))
                    if target is not None and target > own:
                        found.append((rel, m.group(1), number))
    return sorted(found)


def allowed_entries():
    """{(file, header): reason}, and the list's own faults."""
    entries, faults = {}, []
    with open(ALLOWED, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            m = ENTRY.match(text)
            if not m:
                faults.append(f"{ALLOWED_NAME}:{number}: not 'file -> header : reason'")
                continue
            key = (m.group(1), m.group(2))
            if key in entries:
                faults.append(f"{ALLOWED_NAME}:{number}: {key[0]} -> {key[1]} is listed twice")
            entries[key] = m.group(3)
    return entries, faults


def main(argv):
    listing = "--list" in argv[1:]
    found = upward_includes()
    entries, faults = allowed_entries()
    present = set()
    for rel, header, number in found:
        present.add((rel, header))
        reason = entries.get((rel, header))
        if reason is None:
            faults.append(f"src/{rel}:{number}: includes {header}, a higher floor, and {ALLOWED_NAME} does not allow it")
        elif listing:
            print(f"src/{rel} -> {header} : {reason}")
    for rel, header in sorted(set(entries) - present):
        faults.append(f"{ALLOWED_NAME}: {rel} -> {header} is allowed but no longer included; remove the entry")
    for fault in faults:
        print("floors: " + fault, file=sys.stderr)
    if faults:
        print(f"floors: {len(faults)} fault(s); the floors, lowest first: {', '.join(FLOORS)}", file=sys.stderr)
        return 1
    print(f"floors: {len(found)} upward includes, each allowed")
    return 0


ALLOWED_NAME = "scripts/floors_allowed.txt"

if __name__ == "__main__":
    sys.exit(main(sys.argv))
