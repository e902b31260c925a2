#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Draws the speed button glyphs, the about box pictures and the program icon.

Run from anywhere: python3 scripts/draw_images.py
It writes resources/glyphs/*.bmp and resources/images/* (palette BMP files written byte by
byte, and one PNG), and the desktop icons in resources/icons/hicolor (a PNG for each size and
a scalable SVG), so the images can be redrawn without any image library.

The desktop icon shows the same two windows at every size, but each size is laid out on its
own pixel grid with the detail that size can carry: at 16 px one window with three lines of
text, from 48 px bevelled frames and title bar buttons, from 64 px a selected title in the
list and text broken into words. No size is another one scaled.

A glyph file holds two images side by side: the normal one, then the disabled one, which is
derived from the normal one as an embossed grey outline. The colour of the lower-left pixel,
olive, is the transparent colour, so every glyph keeps its background olive.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

OLIVE = (128, 128, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)

# Colours by the letter the pixel art uses for them.
COLOURS = {
    ".": OLIVE,
    "k": (0, 0, 0),
    "r": (128, 0, 0),
    "g": (0, 128, 0),
    "n": (0, 0, 128),
    "s": (192, 192, 192),
    "G": GREY,
    "R": (255, 0, 0),
    "L": (0, 255, 0),
    "Y": (255, 255, 0),
    "B": (0, 0, 255),
    "w": WHITE,
    "o": (192, 160, 0),    # folder back, darker yellow
    "d": (160, 120, 0),    # folder edge
    "b": (128, 64, 0),     # door panel
    "h": (192, 128, 64),   # door frame
    "S": (255, 204, 153),  # skin
}


def from_art(rows):
    width = len(rows[0])
    for number, row in enumerate(rows):
        assert len(row) == width, f"row {number} is {len(row)} wide, not {width}: {row!r}"
    return [[COLOURS[c] for c in row] for row in rows]


def luminance(colour):
    r, g, b = colour
    return (299 * r + 587 * g + 114 * b) // 1000


def disabled(image):
    """The embossed grey version of an image, on the olive background."""
    height, width = len(image), len(image[0])
    marked = [[image[y][x] != OLIVE and luminance(image[y][x]) < 170 for x in range(width)]
              for y in range(height)]
    out = [[OLIVE] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if marked[y][x] and x + 1 < width and y + 1 < height:
                out[y + 1][x + 1] = WHITE
    for y in range(height):
        for x in range(width):
            if marked[y][x]:
                out[y][x] = GREY
    return out


def side_by_side(left, right):
    return [a + b for a, b in zip(left, right)]


def write_bmp(path, image, bits):
    """Writes `image` (rows of RGB tuples, top first) as a palette BMP of 4 or 8 bits."""
    height, width = len(image), len(image[0])
    palette = []
    for row in image:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    size = 1 << bits
    assert len(palette) <= size, f"{path}: {len(palette)} colours do not fit in {bits} bits"
    index = {colour: i for i, colour in enumerate(palette)}
    palette += [(0, 0, 0)] * (size - len(palette))

    row_bytes = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(image):  # BMP rows go from the bottom up
        line = bytearray()
        if bits == 8:
            line.extend(index[c] for c in row)
        else:
            for x in range(0, width, 2):
                high = index[row[x]]
                low = index[row[x + 1]] if x + 1 < width else 0
                line.append(high << 4 | low)
        line.extend(b"\0" * (row_bytes - len(line)))
        pixels += line

    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(palette_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 3780, 3780,
                       size, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette_bytes + pixels)


def write_png(path, image, transparent=None):
    """Writes `image` as an RGBA PNG; pixels of the `transparent` colour become clear."""
    raw = bytearray()
    for row in image:
        raw.append(0)
        for colour in row:
            raw.extend(colour)
            raw.append(0 if colour == transparent else 255)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(image), len(image[0])
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def glyph(name, bits, art):
    normal = from_art(art)
    write_bmp(os.path.join(ROOT, "resources", "glyphs", name), side_by_side(normal, disabled(normal)),
              bits)


# --- the main window's speed buttons (20 x 20 halves, 256 colours) -----------------------

OPEN = [
    "....................",
    "....................",
    "....................",
    "....................",
    "..kkkkk.............",
    ".koooook............",
    ".kowwwwokkkkkkkk....",
    ".kowooooooooooook...",
    ".kowoooooooooook....",
    ".kowooookkkkkkkkkkk.",
    ".kowoookdYYYYYYYYYk.",
    ".kowookdYYYYYYYYYk..",
    ".kowokdYYYYYYYYYk...",
    ".kookdYYYYYYYYYk....",
    ".kokdYYYYYYYYYk.....",
    ".kkdYYYYYYYYYk......",
    ".kkkkkkkkkkkk.......",
    "....................",
    "....................",
    "....................",
]

EXIT = [
    "....................",
    "....................",
    "..kkkkkkkkkk........",
    "..khhhhhhhhk........",
    "..khbbbbbbhk........",
    "..khbhhhhbhk........",
    "..khbhhhhbhk....g...",
    "..khbhhhhbhk....gg..",
    "..khbbbbbbhk.ggggLg.",
    "..khhhhhhYhk.gLLLLLg",
    "..khbbbbbYhk.ggggLg.",
    "..khbhhhhbhk....gg..",
    "..khbhhhhbhk....g...",
    "..khbhhhhbhk........",
    "..khbbbbbbhk........",
    "..khhhhhhhhk........",
    "..kkkkkkkkkk........",
    ".GGGGGGGGGGGG.......",
    "....................",
    "....................",
]

# --- 16 x 16 halves, 16 colours ----------------------------------------------------------

CONTENTS = [
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwnnnnwwkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwGGGGGGGGwk..",
    "..kwwwwwwwwwwk..",
    "..kwGGGGGGwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwGGGGGGGGwk..",
    "..kwwwwwwwwwwk..",
    "..kwGGGGGwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
]

BACK = [
    "................",
    "................",
    "...kkkkkkkkkk...",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knBBwwwwwBBk..",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knBBBBBBBBBk..",
    "..knkkkkkkkkkk..",
    "..knwwwwwwwwwk..",
    "...kkkkkkkkkkk..",
    "................",
]

SAVE = [
    ".kkkkkk.........",
    ".kwwwwkk...RR...",
    ".kwGGwkwk..RR...",
    ".kwwwwwwk..RR...",
    ".kwGGGGwkRRRRRR.",
    ".kwwwwwwk.RRRR..",
    ".kkkkkkkk..RR...",
    "...kkkkkkkkkkkk.",
    "...knnssskssnnk.",
    "...knnssskssnnk.",
    "...knnssssssnnk.",
    "...knnnnnnnnnnk.",
    "...knwwwwwwwwnk.",
    "...knwGGGGGGwnk.",
    "...knwwwwwwwwnk.",
    "...kkkkkkkkkkkk.",
]

MESSAGE = [
    ".............kk.",
    "............kYYk",
    "...........kYYk.",
    ".kkkkkkkkkkYYk..",
    ".kwwwwwwwkYYkk..",
    ".kwGGGGwkYYkSSk.",
    ".kwwwwwkYYkSSSSk",
    ".kwGGGkYYkSSSSSk",
    ".kwwwwkkkSSSSSk.",
    ".kwGGGkkSSSSSk..",
    ".kwwwwwkkSSSk...",
    ".kwGGGGGwkkk....",
    ".kwwwwwwwwk.....",
    ".kwGGGGGwwk.....",
    ".kwwwwwwwwk.....",
    ".kkkkkkkkkk.....",
]

PRINT = [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwGGGGwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwsssssssssssk.",
    ".kssssssssssLsk.",
    ".kssssssssssssk.",
    ".kGGGGGGGGGGGGk.",
    ".kkkkkkkkkkkkkk.",
    "...kwwwwwwwwk...",
    "...kwGGGGGGwk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
    "................",
]

# --- the about box's OK button (18 x 18 halves, 16 colours) -------------------------------

CHECK = [
    "..................",
    "..................",
    "..................",
    "..............gg..",
    ".............ggg..",
    "............ggg...",
    "...........ggg....",
    "..gg......ggg.....",
    "..ggg....ggg......",
    "...ggg..ggg.......",
    "....gggggg........",
    ".....gggg.........",
    "......gg..........",
    "..................",
    "..................",
    "..................",
    "..................",
    "..................",
]


def two_windows(background):
    """32 x 32: a larger application window behind at the upper left, a smaller one in front
    at the lower right, each with a grey frame, a dark blue title bar and lines of text."""
    image = [[background] * 32 for _ in range(32)]

    def rect(left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                image[y][x] = colour

    def window(left, top, right, bottom, lines):
        rect(left, top, right, bottom, (64, 64, 64))               # dark outline
        rect(left + 1, top + 1, right - 1, bottom - 1, (192, 192, 192))  # grey frame
        rect(left + 2, top + 2, right - 2, top + 4, (0, 0, 128))   # title bar
        rect(right - 4, top + 3, right - 3, top + 3, (255, 255, 255))  # a title bar button
        rect(left + 2, top + 5, right - 2, bottom - 2, (255, 255, 255))  # client area
        y = top + 7
        for length in lines:
            if y > bottom - 3:
                break
            rect(left + 4, y, min(left + 4 + length, right - 4), y, (0, 0, 0))
            y += 2

    window(0, 0, 22, 20, [14, 10, 16, 12, 8, 15, 11])
    window(10, 12, 31, 31, [12, 8, 14, 10, 13, 6, 11, 9])
    return image


# --- the desktop icon at each size ----------------------------------------------------------

DARK = (64, 64, 64)
SILVER = (192, 192, 192)
NAVY = (0, 0, 128)
SHADE = (128, 128, 128)


class Shapes:
    """Rectangles in drawing order, inclusive pixel bounds; drawn as pixels or as SVG."""

    def __init__(self, size):
        self.size = size
        self.rects = []

    def rect(self, left, top, right, bottom, colour):
        if right >= left and bottom >= top:
            self.rects.append((left, top, right, bottom, colour))

    def pixels(self, background):
        image = [[background] * self.size for _ in range(self.size)]
        for left, top, right, bottom, colour in self.rects:
            for y in range(max(top, 0), min(bottom, self.size - 1) + 1):
                for x in range(max(left, 0), min(right, self.size - 1) + 1):
                    image[y][x] = colour
        return image

    def svg(self):
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.size}" '
               f'height="{self.size}" viewBox="0 0 {self.size} {self.size}" '
               'shape-rendering="crispEdges">',
               "<title>KESTO</title>"]
        for left, top, right, bottom, colour in self.rects:
            out.append(f'<rect x="{left}" y="{top}" width="{right - left + 1}" '
                       f'height="{bottom - top + 1}" fill="#{colour[0]:02x}{colour[1]:02x}'
                       f'{colour[2]:02x}"/>')
        out.append("</svg>")
        return "\n".join(out) + "\n"


# How each size is drawn: the two windows (left, top, right, bottom), the outline and frame
# widths, the title bar height, text line height and pitch, and the details it can carry.
ICON_LAYOUTS = {
    16: dict(windows=[(1, 2, 14, 13)], outline=1, frame=0, title=2, line=1, pitch=2,
             bevel=False, buttons=False, selected=None, words=False),
    22: dict(windows=[(0, 0, 14, 13), (6, 7, 21, 21)], outline=1, frame=0, title=2, line=1,
             pitch=2, bevel=False, buttons=False, selected=None, words=False),
    48: dict(windows=[(0, 0, 33, 30), (14, 17, 47, 47)], outline=1, frame=2, title=4, line=1,
             pitch=3, bevel=True, buttons=True, selected=None, words=False),
    64: dict(windows=[(1, 1, 44, 40), (19, 23, 62, 62)], outline=1, frame=2, title=6, line=2,
             pitch=4, bevel=True, buttons=True, selected=2, words=True),
    128: dict(windows=[(2, 2, 88, 80), (38, 46, 125, 125)], outline=2, frame=4, title=12,
              line=3, pitch=8, bevel=True, buttons=True, selected=2, words=True),
    256: dict(windows=[(4, 4, 176, 160), (76, 92, 251, 251)], outline=3, frame=8, title=24,
              line=6, pitch=15, bevel=True, buttons=True, selected=2, words=True),
}

# Text line lengths as fractions of the client width, and where words break them.
LINE_LENGTHS = [0.85, 0.6, 0.95, 0.7, 0.5, 0.9, 0.65, 0.8, 0.55, 0.75, 0.9, 0.6, 0.7]
WORD_BREAKS = [(0.3, 0.55), (0.4,), (0.2, 0.5, 0.75), (0.45,), (), (0.25, 0.6), (0.5,)]


def icon_window(shapes, box, layout, row_offset):
    left, top, right, bottom = box
    o, f = layout["outline"], layout["frame"]
    shapes.rect(left, top, right, bottom, DARK)
    shapes.rect(left + o, top + o, right - o, bottom - o, SILVER)
    if layout["bevel"]:
        edge = max(1, o // 2)
        shapes.rect(left + o, top + o, right - o, top + o + edge - 1, WHITE)
        shapes.rect(left + o, top + o, left + o + edge - 1, bottom - o, WHITE)
        shapes.rect(left + o, bottom - o - edge + 1, right - o, bottom - o, SHADE)
        shapes.rect(right - o - edge + 1, top + o, right - o, bottom - o, SHADE)
    inner_left, inner_right = left + o + f, right - o - f
    title_top = top + o + f
    title_bottom = title_top + layout["title"] - 1
    shapes.rect(inner_left, title_top, inner_right, title_bottom, NAVY)
    if layout["buttons"]:
        side = layout["title"] - 2 * max(1, layout["title"] // 6)
        gap = (layout["title"] - side) // 2
        for n in range(2):
            b_right = inner_right - gap - n * (side + gap)
            b_left, b_top = b_right - side + 1, title_top + gap
            shapes.rect(b_left, b_top, b_right, b_top + side - 1, SHADE)
            shapes.rect(b_left, b_top, b_right - 1, b_top + side - 2, WHITE)
            shapes.rect(b_left + 1, b_top + 1, b_right - 1, b_top + side - 2, SILVER)
    else:
        shapes.rect(inner_right - 2, title_top + 1, inner_right - 1, title_top + 1, WHITE)
    client_top = title_bottom + 1 + (1 if layout["bevel"] else 0)
    client_bottom = bottom - o - max(f, 1)
    if layout["bevel"]:
        shapes.rect(inner_left, client_top, inner_right, client_bottom, SHADE)
        inner_left, client_top = inner_left + 1, client_top + 1
    shapes.rect(inner_left, client_top, inner_right, client_bottom, WHITE)

    margin = max(1, layout["line"])
    text_left, text_right = inner_left + margin + 1, inner_right - margin - 1
    width = text_right - text_left + 1
    y = client_top + layout["pitch"] - layout["line"]
    row = 0
    while y + layout["line"] - 1 <= client_bottom - margin:
        n = (row + row_offset) % len(LINE_LENGTHS)
        length = max(2, round(width * LINE_LENGTHS[n]))
        ink = DARK if layout["line"] > 1 else (0, 0, 0)
        if layout["selected"] == row:
            band = (layout["pitch"] - layout["line"]) // 2
            shapes.rect(inner_left, y - band, inner_right, y + layout["line"] - 1 + band, NAVY)
            ink = WHITE
        start = text_left
        breaks = WORD_BREAKS[n % len(WORD_BREAKS)] if layout["words"] else ()
        gap = max(1, layout["line"])
        for cut in list(breaks) + [None]:
            end = text_left + length - 1 if cut is None else text_left + round(length * cut) - gap
            shapes.rect(start, y, min(end, text_right), y + layout["line"] - 1, ink)
            start = end + gap + 1
        y += layout["pitch"]
        row += 1


def program_icon(size):
    layout = ICON_LAYOUTS[size]
    shapes = Shapes(size)
    for number, box in enumerate(layout["windows"]):
        icon_window(shapes, box, dict(layout, selected=layout["selected"] if number else None),
                    number * 3)
    return shapes


def write_icons():
    folder = os.path.join(ROOT, "resources", "icons", "hicolor")
    for size in [16, 22, 32, 48, 64, 128, 256]:
        path = os.path.join(folder, f"{size}x{size}", "apps", "kesto.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # 32 px is the program icon the windows carry, pixel for pixel.
        image = two_windows(OLIVE) if size == 32 else program_icon(size).pixels(OLIVE)
        write_png(path, image, transparent=OLIVE)
    path = os.path.join(folder, "scalable", "apps", "kesto.svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(program_icon(64).svg())


def main():
    glyph("MainOpen.bmp", 8, OPEN)
    glyph("MainExit.bmp", 8, EXIT)
    glyph("MainContents.bmp", 4, CONTENTS)
    glyph("Back.bmp", 4, BACK)
    glyph("Save.bmp", 4, SAVE)
    glyph("Message.bmp", 4, MESSAGE)
    glyph("Print.bmp", 4, PRINT)

    check = from_art(CHECK)
    write_bmp(os.path.join(ROOT, "resources", "images", "OkGlyph.bmp"),
              side_by_side(check, disabled(check)), 4)
    write_bmp(os.path.join(ROOT, "resources", "images", "ProgramIcon.bmp"),
              two_windows((192, 192, 192)), 8)
    # The window and desktop icon: the same picture on a clear background.
    write_png(os.path.join(ROOT, "resources", "images", "kesto.png"), two_windows(OLIVE),
              transparent=OLIVE)
    write_icons()


if __name__ == "__main__":
    main()
