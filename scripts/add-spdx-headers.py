#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Puts the copyright and licence lines at the top of every source file of the tree, in the
# comment form its type takes, so that `reuse lint` finds them. Files that hold no comment
# (pictures, logs, test data, the help file) are not touched: .reuse/dep5 names their
# licence. A file that already names its licence is left as it is, so the script can be run
# again at any time.
#
#     scripts/add-spdx-headers.py            every file git knows, tracked or new
#     scripts/add-spdx-headers.py FILE...    only these
#     scripts/add-spdx-headers.py --check    lists the files still without one; fails if any

import fnmatch
import os
import subprocess
import sys

COPYRIGHT = "2026 KESTO developers"
LICENSE = "GPL-3.0-or-later"
# AppStream wants the metadata itself under a permissive licence; the metainfo says which.
LICENSE_BY_PATTERN = [("*.metainfo.xml*", "CC0-1.0")]

# Spelled in two pieces so that reuse does not read this script's own strings as its licence.
TAG = "SPDX-" + "License-Identifier:"
COPYRIGHT_TAG = "SPDX-" + "FileCopyrightText:"

# (patterns matched against the file name, comment style)
STYLES = [
    (["*.cpp", "*.h", "*.h.in", "*.hpp", "*.cc", "*.dot"], "c++"),
    (["CMakeLists.txt", "*.cmake", "*.sh", "*.py", "Makefile", "*.supp", "*.desktop", "*.toml",
      "*.yaml", "*.yml", ".clang-format", ".cmake-format*", ".gitignore", ".gitattributes"],
     "hash"),
    (["*.ui", "*.xml", "*.xml.in", "*.svg", "*.ts", "*.qrc", "*.md"], "xml"),
    (["*.1", "*.[1-9]"], "roff"),
]

# Paths whose files carry no header whatever their names say: data read byte for byte, and
# what a program draws (the icons by draw_images.py, the pictures in docs/ by the screenshot
# program and graphviz), which a header would not survive.
DATA = ["tests/data/*", "fuzz/corpus/*", "LICENSES/*", "resources/help/*",
        "resources/glyphs/*", "resources/images/*", "resources/icons/*", "docs/*.pdf",
        "docs/*.png", "docs/*.svg", "*.LOG", "*.log", "*.TXT", "*.bin", "*.utf8", "*.HLP",
        "*.hlp", "*.json"]


def style_of(path):
    name = os.path.basename(path)
    if any(fnmatch.fnmatch(path, pattern) for pattern in DATA):
        return None
    for patterns, style in STYLES:
        if any(fnmatch.fnmatch(name, pattern) for pattern in patterns):
            return style
    try:
        with open(path, "rb") as file:
            if file.read(2) == b"#!":
                return "hash"  # a script by its first line, whatever its name
    except OSError:
        pass
    return None


def license_of(path):
    for pattern, license_id in LICENSE_BY_PATTERN:
        if fnmatch.fnmatch(os.path.basename(path), pattern):
            return license_id
    return LICENSE


def header(style, license_id):
    lines = [f"{COPYRIGHT_TAG} {COPYRIGHT}", f"{TAG} {license_id}"]
    if style == "c++":
        return "".join(f"// {line}\n" for line in lines) + "\n"
    if style == "hash":
        return "".join(f"# {line}\n" for line in lines) + "\n"
    if style == "roff":
        return "".join(f'.\\" {line}\n' for line in lines)
    return "<!--\n" + "".join(f"{line}\n" for line in lines) + "-->\n"


def with_header(text, style, license_id):
    """The text with the header where its type allows one: after a #! line or an XML
    declaration, which must come first, and otherwise at the very top."""
    head = header(style, license_id)
    first_end = text.find("\n") + 1 if "\n" in text else len(text)
    first = text[:first_end]
    if (style == "hash" and first.startswith("#!")) or (
        style == "xml" and first.startswith("<?xml")
    ):
        if not first.endswith("\n"):
            first += "\n"
        return first + head + text[first_end:]
    return head + text


def tree_files():
    listed = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout.decode("utf-8", "surrogateescape")
    return [path for path in listed.split("\0") if path and os.path.isfile(path)]


def main(arguments):
    check = "--check" in arguments
    paths = [a for a in arguments if a != "--check"] or tree_files()
    missing = []
    for path in paths:
        style = style_of(path)
        if style is None:
            continue
        with open(path, encoding="utf-8", newline="") as file:
            text = file.read()
        if TAG in text[:2000]:
            continue
        if check:
            missing.append(path)
            continue
        mode = os.stat(path).st_mode
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(with_header(text, style, license_of(path)))
        os.chmod(path, mode)
        print(f"{path}: {license_of(path)}")
    for path in missing:
        print(f"no licence header: {path}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
