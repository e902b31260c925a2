// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShownNames.h"

#include "Archive.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace kesto {

QString shownPath(std::string_view bytes) {
    // The length is passed along because a string_view need not end in a zero byte.
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString shownMemberName(std::string_view bytes) {
    return memberNameText(bytes);
}

QString shownLogName(const LogSource& source) {
    const QString file = QFileInfo(shownPath(source.file)).fileName();
    // Presence alone decides: a member whose name is empty still gets the slash.
    if (!source.member)
        return file;
    // File "/old/a.zip" with member "b.log" gives "a.zip/b.log".
    return file + QLatin1Char('/') + shownMemberName(*source.member);
}

QString shownLogPath(const LogSource& source) {
    const QString file = shownPath(source.file);
    if (!source.member)
        return file;
    // The same source gives "/old/a.zip/b.log" here.
    return file + QLatin1Char('/') + shownMemberName(*source.member);
}

} // namespace kesto
