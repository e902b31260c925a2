#include "LineConversion.h"

#include "UnitTable.h"

namespace kesto {

namespace {

constexpr char32_t Geta = 0x3013; // 〓, the printers' mark for a character that is missing

// The forms Unicode text on Linux and macOS uses for what code page 932 decodes as its
// Microsoft look-alikes; the message editor maps them back when it saves.
char32_t jisForm(std::uint16_t code) {
    switch (code) {
    case 0x8160:
        return 0x301C; // 〜 WAVE DASH, for ～
    case 0x8161:
        return 0x2016; // ‖ DOUBLE VERTICAL LINE, for ∥
    case 0x817C:
        return 0x2212; // − MINUS SIGN, for －
    case 0x8191:
        return 0x00A2; // ¢
    case 0x8192:
        return 0x00A3; // £
    case 0x81CA:
        return 0x00AC; // ¬
    case 0x815C:
        return 0x2014; // — EM DASH, for ―
    default:
        return 0;
    }
}

std::uint16_t codeOf(std::string_view unit) {
    if (unit.size() == 1)
        return static_cast<unsigned char>(unit[0]);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(unit[0]) << 8 |
                                      static_cast<unsigned char>(unit[1]));
}

} // namespace

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string hexBytes(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char byte : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += Digits[static_cast<unsigned char>(byte) >> 4];
        hex += Digits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

void appendLineAsUtf8(std::string_view line, const ConversionOptions& options, std::string& out,
                      const std::function<void(const UnitNote&)>& note) {
    const UnitTable& table = UnitTable::instance();
    out.reserve(out.size() + line.size() * 3 / 2);
    for (std::size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            // Bytes 00-7F are themselves; only the pictures change what a control byte shows.
            if (options.controlPictures && byte != 0x09 && (byte < 0x20 || byte == 0x7F))
                appendUtf8(byte == 0x7F ? 0x2421 : 0x2400 + byte, out);
            else
                out += static_cast<char>(byte);
            ++at;
            continue;
        }
        std::size_t length = 1;
        const DecodedUnit& unit = table.unitAt(line, at, length);
        const std::string_view bytes = line.substr(at, length);
        char32_t written = unit.character;
        UnitNote::Kind kind = UnitNote::Kind::OneWay;
        bool noted = false;
        if (!unit.decodable) {
            written = Geta;
            kind = UnitNote::Kind::Undecodable;
            noted = true;
        } else if (const char32_t form = options.jisForms ? jisForm(codeOf(bytes)) : 0; form) {
            written = form;
            kind = UnitNote::Kind::JisForm;
            noted = true;
        } else if (unit.reencoded != codeOf(bytes)) {
            noted = true;
        }
        appendUtf8(written, out);
        if (noted && note)
            note({kind, at + 1, bytes, written});
        at += length;
    }
}

} // namespace kesto
