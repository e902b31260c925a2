#include "CommandOutput.h"

#include "Cp932.h"
#include "IoError.h"

#include <QString>
#include <cerrno>

namespace kesto {

namespace {

void appendEscape(std::string& out, unsigned code) {
    constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[(code >> 4) & 0xF];
    out += Hex[code & 0xF];
}

bool isEscapedControl(unsigned code) {
    return code < 0x20 || code == 0x7F;
}

} // namespace

std::string escapeBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (isEscapedControl(byte))
            appendEscape(out, byte);
        else if (byte == 0x5C)
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string escapeUtf8(std::string_view bytes) {
    const QString text = decodeCp932(bytes, ControlBytes::Keep);
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 3);
    QString run;
    auto flushRun = [&] {
        if (!run.isEmpty()) {
            const QByteArray utf8 = run.toUtf8();
            out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            run.clear();
        }
    };
    for (const QChar c : text) {
        const unsigned code = c.unicode();
        if (isEscapedControl(code)) {
            flushRun();
            appendEscape(out, code);
        } else if (code == 0x5C) {
            flushRun();
            out += "\\\\";
        } else {
            run += c;
        }
    }
    flushRun();
    return out;
}

void writeTo(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        throw IoError::fromErrno(errno);
}

void flush(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream))
        throw IoError::fromErrno(errno);
}

} // namespace kesto
