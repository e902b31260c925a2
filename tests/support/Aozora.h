#pragma once
// The Aozora Bunko texts: real code page 932 bytes with CR LF line ends.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <vector>

namespace kesto::testing {

// Whether the texts are where the build was told; tests that need them skip visibly otherwise:
//     if (!aozoraPresent()) GTEST_SKIP() << "no Aozora texts in " KESTO_AOZORA_DIR;
inline bool aozoraPresent() {
    return QFileInfo(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt").isFile();
}

inline QString aozoraPath(const char* name) {
    return QString::fromUtf8(KESTO_AOZORA_DIR) + '/' + QString::fromLatin1(name);
}

// The whole file, or an empty array when it is not there.
inline QByteArray readAozora(const char* name) {
    QFile file(aozoraPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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
