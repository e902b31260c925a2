// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Aozora Bunko texts in tests/data/aozora: real code page 932 bytes with CR LF line ends.
// They are part of the tree, so a test that reads one fails, never skips, when it is missing.

#include "FileBytes.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kesto::testing {

inline QString aozoraPath(const char* name) {
    return QString::fromUtf8(KESTO_AOZORA_DIR) + '/' + QString::fromLatin1(name);
}

// The whole file. One that cannot be read fails the test and reads as empty.
inline QByteArray readAozora(const char* name) {
    return fileBytes(aozoraPath(name));
}

// The file cut at CR LF, without the line ends.
inline std::vector<QByteArray> aozoraLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf("\r\n", start);
        if (end < 0)
            end = text.size();
        lines.push_back(text.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace kesto::testing
