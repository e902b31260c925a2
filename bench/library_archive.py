#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A real-looking archive of session logs for looking at the library window: years of sessions
as the service wrote them (log-in banner, news, mail, board lists, numbered posts, log-out)
with subjects and bodies cut from the Aozora Bunko texts, in yearly folders, one year packed
into a ZIP and one into an LZH with code page 932 member names, as the disks of the time
held them.

    bench/library_archive.py AOZORA_FOLDER TARGET_FOLDER
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

TEXTS = ["1872_ruby.txt", "4363_ruby_5763.txt", "113_ruby_995.txt", "3798_ruby_27269.txt"]
NAMES = ["鈴木　一郎", "高橋　花子", "田中　次郎", "山本　三郎", "伊藤　由美", "渡辺　健"]
BOARDS = ["文学フォーラム", "詩のボード", "朗読を楽しむ会", "パソコン初心者の部屋", "旅の掲示板"]


def pieces(folder):
    """The texts' lines, cut to at most 36 characters, without the ruby and the notes."""
    found = []
    for name in TEXTS:
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("cp932", errors="ignore")
        for line in text.splitlines():
            line = line.strip()
            while "《" in line and "》" in line:
                start = line.index("《")
                line = line[:start] + line[line.index("》", start) + 1:]
            line = line.replace("｜", "")
            if 6 <= len(line) and "［" not in line and "-" not in line:
                found.append(line[:36])
    return found


def session(rand, texts, year, month, day):
    stamp = f"{year % 100:02d}/{month:02d}/{day:02d}"
    me = f"PCS{rand.randint(10000, 99999)}"
    lines = ["ATDT0335551234", "CONNECT 2400", "", " PCVAN",
             "　＝＝＝ＰＣ－ＶＡＮ＝＝＝",
             "　　　　日本電気　パーソナルコンピュータ通信サービス", "",
             f"ＩＤ　　　　？{me}", "パスワード　？",
             f"前回のアクセスは　{stamp} 22:10　です。", ""]
    if rand.random() < 0.5:
        lines += ["今回のお知らせ", "　・" + rand.choice(texts)[:20],
                  "＊＊＊＊　" + rand.choice(texts)[:16] + "　＊＊＊＊", "　" + rand.choice(texts), ""]
    for _ in range(rand.randint(0, 2)):
        lines += [f"発信者：PCS{rand.randint(10000, 99999)}　{rand.choice(NAMES)}",
                  f"日　時：{stamp} {rand.randint(8, 23):02d}:{rand.randint(0, 59):02d}",
                  "題　名：" + rand.choice(texts)[:18], ""]
        lines += ["　" + rand.choice(texts) for _ in range(rand.randint(2, 6))] + [""]
    lines += ["ＭＥＮＵ＞SIG"]
    lines += [f"{n + 1:02d})={'J' if n % 2 == 0 else 'j'} {board}" for n, board in enumerate(BOARDS)]
    lines += ["ＳＩＧ＞2", "書き込みの一覧です。"]
    posts = rand.randint(3, 12)
    first = rand.randint(1, 400)
    for n in range(min(posts, 4)):
        lines.append(f"PCS{rand.randint(10000, 99999)}  ({month:02d}/{day:02d}) " + rand.choice(texts)[:18])
    lines.append("ＳＩＧ＞READ")
    for n in range(posts):
        number = first + n
        hour, minute = rand.randint(0, 23), rand.randint(0, 59)
        post_day = max(1, day - rand.randint(0, 3))
        lines += [f"#{number:04d}/{first + posts + 20:04d} PCS{rand.randint(10000, 99999)}　"
                  f"{year % 100:02d}/{month:02d}/{post_day:02d} {hour:02d}:{minute:02d}",
                  "----------------------------------------", rand.choice(texts)[:24]]
        lines += ["　" + rand.choice(texts) for _ in range(rand.randint(3, 15))] + [""]
    if rand.random() < 0.3:
        lines += ["ＳＩＧ＞LIB", "詩の朗読ライブラリＯＳＬ", "　朗読の録音と詩集を置いています。", ""]
    lines += ["ＳＩＧ＞OFF", "LOG OUT", f"　ご利用時間は　{rand.randint(5, 90)}分でした。"]
    return ("\r\n".join(lines) + "\r\n").encode("cp932", errors="replace")


def write_year(rand, texts, folder, year, sessions):
    os.makedirs(folder, exist_ok=True)
    made = []
    for _ in range(sessions):
        month, day = rand.randint(1, 12), rand.randint(1, 28)
        name = f"PC{year % 100:02d}{month:02d}{day:02d}.LOG"
        path = os.path.join(folder, name)
        with open(path, "ab") as f:
            f.write(session(rand, texts, year, month, day))
        # Saved as the session ended, that evening.
        when = time.mktime((year, month, day, 23, rand.randint(0, 59), 0, 0, 0, -1))
        os.utime(path, (when, when))
        made.append(path)
    return made


def main():
    aozora, target = sys.argv[1], sys.argv[2]
    rand = random.Random(1991)
    texts = pieces(aozora)
    if os.path.exists(target):
        shutil.rmtree(target)
    for year in (1990, 1991, 1992):
        write_year(rand, texts, os.path.join(target, str(year)), year, 14)
    # 1993, packed into a ZIP as it came off a floppy disk.
    with tempfile.TemporaryDirectory() as scratch:
        write_year(rand, texts, os.path.join(scratch, "1993"), 1993, 10)
        subprocess.run(["zip", "-q", "-r", os.path.abspath(os.path.join(target, "1993.ZIP")), "1993"],
                       cwd=scratch, check=True)
    # The first months of 1989 in an LZH (-lh5-), with names in code page 932.
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    "data", "archives"))
    from make_lzh import packed_by_lha
    members = []
    for month, kanji in ((1, "一"), (2, "二"), (3, "三")):
        data = b"".join(session(rand, texts, 1989, month, day) for day in (3, 11, 24))
        members.append(packed_by_lha(f"八九年{kanji}月.LOG".encode("cp932"), data))
    with open(os.path.join(target, "通信ログ.LZH"), "wb") as f:
        f.write(b"".join(member[:-1] for member in members) + b"\x00")

if __name__ == "__main__":
    main()
