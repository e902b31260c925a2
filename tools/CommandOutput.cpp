#include "CommandOutput.h"

#include "Cp932.h"
#include "IoError.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <langinfo.h>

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

void appendEscapedBytes(std::string& out, std::string_view bytes) {
    // Runs that need no escape are copied whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isEscapedControl(byte) && byte != 0x5C)
            continue;
        out.append(bytes.data() + run, i - run);
        if (byte == 0x5C)
            out += "\\\\";
        else
            appendEscape(out, byte);
        run = i + 1;
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

std::string escapeBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscapedBytes(out, bytes);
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

bool localeIsUtf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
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
