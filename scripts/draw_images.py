#!/usr/bin/env python3
"""Draws the speed button glyphs, the about box pictures and the program icon.

Run from anywhere: python3 scripts/draw_images.py
It writes resources/glyphs/*.bmp and resources/images/* (palette BMP files written byte by
byte, and one PNG), so the images can be redrawn without any image library.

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


if __name__ == "__main__":
    main()
