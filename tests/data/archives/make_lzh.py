#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the LZH archives the archive tests read (run from anywhere; needs Debian's jlha-utils).

TSUSHIN.LZH holds, in this order:
  九一年一月.LOG  -lh5- (packed by lha, its ASCII name then replaced by the CP932 bytes)
  九一年二月.TXT  -lh0-, level 0 header, written here
  ../ESCAPE.LOG   -lh0-, a name leading out of the folder it would be unpacked to
  INNER.LZH       -lh0-, an archive inside the archive
BROKEN.LZH is TSUSHIN.LZH cut in the middle of the first member's packed data.
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def crc16(data, crc=0):
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def cp932(text):
    return text.encode('cp932')


JANUARY = b''.join([
    b' PCVAN\r\n',
    cp932('#1/2 ＳＩＧ　91/01/15 21:03 発言\r\n'),
    b'\r\n',
    cp932('新年のごあいさつ\r\n'),
    cp932('今年もよろしく。\r\n'),
    cp932('#2/2 ＳＩＧ　\r\n'),
    cp932('　　（９１／０１／１６）\r\n'),
    cp932('お返事\r\n'),
    b'LOG OUT\r\n',
])

FEBRUARY = b''.join([
    b' PCVAN\r\n',
    cp932('＊＊＊＊　お知らせ 2/3\r\n'),
    cp932('サービス時間のお知らせです。\r\n'),
    b'LOG OUT\r\n',
])


def dos_time(year, month, day, hour, minute):
    return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5)


def level0_stored(name, data, when):
    """One -lh0- member with a level 0 header."""
    rest = (b'-lh0-' + struct.pack('<IIIBB', len(data), len(data), when, 0x20, 0) +
            bytes([len(name)]) + name + struct.pack('<H', crc16(data)))
    return bytes([len(rest), sum(rest) & 0xFF]) + rest + data


def rename_level2(archive, old, new):
    """Replaces a name in the level 2 headers of `archive`, fixing each header's CRC."""
    assert len(old) == len(new)
    out = bytearray(archive)
    pos = 0
    while pos < len(out) and out[pos] != 0:
        size = struct.unpack_from('<H', out, pos)[0]
        assert out[pos + 20] == 2, 'lha wrote no level 2 header'
        packed = struct.unpack_from('<I', out, pos + 7)[0]
        header = out[pos:pos + size]
        at = header.find(old)
        if at >= 0:
            header[at:at + len(old)] = new
        crc_at = None
        p = 26
        next_size = struct.unpack_from('<H', header, 24)[0]
        while next_size:
            if header[p] == 0:
                crc_at = p + 1
            p += next_size
            next_size = struct.unpack_from('<H', header, p - 2)[0]
        struct.pack_into('<H', header, crc_at, 0)
        struct.pack_into('<H', header, crc_at, crc16(bytes(header)))
        out[pos:pos + size] = header
        pos += size + packed
    return bytes(out)


def packed_by_lha(name, data):
    placeholder = b'X' * (len(name) - 4) + name[-4:]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, placeholder.decode()), 'wb') as f:
            f.write(data)
        os.utime(os.path.join(folder, placeholder.decode()), (662_000_000, 662_000_000))
        subprocess.run(['lha', 'a', 'out.lzh', placeholder.decode()], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, 'out.lzh'), 'rb') as f:
            archive = f.read()
    assert archive[2:7] == b'-lh5-', 'lha packed the member otherwise than -lh5-'
    return rename_level2(archive, placeholder, name)


def main():
    first = packed_by_lha(cp932('九一年一月.LOG'), JANUARY)
    assert first.endswith(b'\x00')
    inner = level0_stored(b'INNER.LOG', b' PCVAN\r\n', dos_time(1991, 3, 1, 9, 0)) + b'\x00'
    archive = (first[:-1] +
               level0_stored(cp932('九一年二月.TXT'), FEBRUARY, dos_time(1991, 2, 3, 22, 15)) +
               level0_stored(b'../ESCAPE.LOG', b' PCVAN\r\n', dos_time(1991, 2, 4, 0, 0)) +
               level0_stored(b'INNER.LZH', inner, dos_time(1991, 3, 1, 9, 0)) + b'\x00')
    with open(os.path.join(HERE, 'TSUSHIN.LZH'), 'wb') as f:
        f.write(archive)
    packed = struct.unpack_from('<I', first, 7)[0]
    header = struct.unpack_from('<H', first, 0)[0]
    with open(os.path.join(HERE, 'BROKEN.LZH'), 'wb') as f:
        f.write(archive[:header + packed // 2])
    with open(os.path.join(HERE, 'JANUARY.LOG'), 'wb') as f:
        f.write(JANUARY)
    with open(os.path.join(HERE, 'FEBRUARY.TXT'), 'wb') as f:
        f.write(FEBRUARY)


if __name__ == '__main__':
    main()
