#include "ShownNames.h"

#include "Cp932.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kesto {

QString shownPath(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString shownMemberName(std::string_view bytes) {
    const QByteArray name(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(name);
    if (!utf8.hasError())
        return text;
    return decodeCp932(bytes);
}

QString shownLogName(const LogSource& source) {
    const QString file = QFileInfo(shownPath(source.file)).fileName();
    if (!source.member)
        return file;
    return file + QLatin1Char('/') + shownMemberName(*source.member);
}

QString shownLogPath(const LogSource& source) {
    const QString file = shownPath(source.file);
    if (!source.member)
        return file;
    return file + QLatin1Char('/') + shownMemberName(*source.member);
}

} // namespace kesto
