#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints what a reader of an exported page sees: each section's heading and preformatted text,
one section after another, as a real HTML parser reads them (entities resolved)."""
import sys
from html.parser import HTMLParser


class Sections(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = {"h2": 0, "pre": 0}
        self.out = []
        self.tags = []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag in self.depth:
            self.depth[tag] += 1
        if tag == "section":
            self.out.append("\x00section\n")

    def handle_endtag(self, tag):
        if tag in self.depth:
            self.depth[tag] -= 1
            if tag == "h2":
                self.out.append("\n")

    def handle_data(self, data):
        if self.depth["h2"] or self.depth["pre"]:
            self.out.append(data)


parser = Sections()
with open(sys.argv[1], encoding="utf-8") as page:
    parser.feed(page.read())
parser.close()
sys.stdout.buffer.write("".join(parser.out).encode("utf-8"))
bad = [t for t in parser.tags if t in ("script", "img", "iframe", "object", "embed", "link")]
if bad:
    sys.stderr.write("active elements: %s\n" % bad)
    sys.exit(3)
