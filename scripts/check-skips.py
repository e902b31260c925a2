#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads the JUnit file of a ctest run (ctest --output-junit) and lists every test that skipped,
# with the reason GoogleTest gave. A test skips only for what this machine cannot give it (no
# root, no mount namespace); a reason that begins with "missing" (a file, a program that
# `make deps` installs) means the run was not whole, and fails it.
#
#     scripts/check-skips.py build/ctest.xml

import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest prints "file:line: Skipped", the message, then "[  SKIPPED ] name".
REASON = re.compile(r": Skipped\n(.*?)\n\[  SKIPPED \]", re.DOTALL)


def skipped_tests(junit_path):
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        output = case.findtext("system-out") or ""
        found = REASON.search(output)
        yield case.get("name"), (found.group(1).strip() if found else "no reason given")


def main(arguments):
    if len(arguments) != 1:
        print("usage: check-skips.py CTEST_JUNIT_FILE", file=sys.stderr)
        return 2
    missing = 0
    for name, reason in skipped_tests(arguments[0]):
        print(f"skipped: {name}: {reason}")
        if reason.startswith("missing"):
            missing += 1
    if missing:
        print(f"{missing} test(s) skipped for something missing: install it (make deps) or "
              "put the file back", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
