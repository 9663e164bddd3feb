#!/usr/bin/env python3
"""Messages shown as they stand never hold placeholders.

The dialog service's string calls (AlertDialogString, AnswerDialogString,
ConfirmDialogString, ConfirmDontShowAgain) show a message of a string list
without filling anything in, and AlertListString fills in only ^0: a message
reaching them with a placeholder they leave would show the user a literal
"^n". Each call whose list and item are named by constants is looked up in
resources/*.json; a call the script cannot resolve (the item held in a
variable) is listed with -v, for a reader to follow by hand.

Usage: scripts/check-placeholders.py [tree] [-v]   (default: this checkout)
"""

import glob
import json
import os
import re
import sys

PLACEHOLDER = re.compile(r"\^[0-3]")
# The calls and the placeholders each fills in.
CALLS = {
    "AlertDialogString": set(),
    "AnswerDialogString": set(),
    "ConfirmDialogString": set(),
    "ConfirmDontShowAgain": set(),
    "AlertListString": {"^0"},
}
CALL = re.compile(r"\b(" + "|".join(CALLS) + r")\(\s*([\w:]+)\s*,\s*([\w:]+)")
DEFINITION = r"\b{}\s*=\s*(\d+)\s*[;,}}]"


def main(argv):
    verbose = "-v" in argv
    args = [a for a in argv if a != "-v"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(root)

    messages = {}
    for path in glob.glob("resources/*.json"):
        with open(path, encoding="utf-8") as f:
            for entry in json.load(f):
                if isinstance(entry, dict) and entry.get("type") == "STR#":
                    for n, text in enumerate(entry.get("data", []), start=1):
                        if isinstance(text, str):
                            messages[(entry["id"], n)] = text
    if not messages:
        print("placeholders: no string lists in resources/", file=sys.stderr)
        return 1

    sources = {}
    for pattern in ("**/*.cpp", "**/*.h"):
        for path in glob.glob(pattern, recursive=True):
            if path.startswith(("build", "tests/", "bench/", "fuzz/")):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                sources[path] = f.read()

    everywhere = {}
    for text in sources.values():
        for m in re.finditer(r"\b(k\w+)\s*=\s*(\d+)\s*[;,}]", text):
            everywhere.setdefault(m.group(1), set()).add(int(m.group(2)))

    def values(token, text):
        token = token.split("::")[-1]
        if token.isdigit():
            return {int(token)}
        own = re.findall(DEFINITION.format(re.escape(token)), text)
        return {int(v) for v in own} if own else everywhere.get(token, set())

    faults = []
    unresolved = []
    for path, text in sorted(sources.items()):
        for m in CALL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            call, lists, items = m.group(1), values(m.group(2), text), values(m.group(3), text)
            found = [(l, n) for l in lists for n in items if (l, n) in messages]
            if not found:
                unresolved.append(f"{path}:{line}: {call}({m.group(2)}, {m.group(3)})")
                continue
            for key in found:
                left = set(PLACEHOLDER.findall(messages[key])) - CALLS[call]
                if left:
                    faults.append(f"{path}:{line}: {call} shows message {key[1]} of list {key[0]} "
                                  f"with {', '.join(sorted(left))} unfilled: {messages[key]!r}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if verbose:
        for call in unresolved:
            print(f"not resolved: {call}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
