// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What an export writes, and how.

#include <optional>
#include <string_view>

namespace kesto {

enum class ExportFormat { Text, Html, JsonLines };

struct ExportOptions {
    ExportFormat format = ExportFormat::Text;
    bool crlf = false;     // text: CR LF line ends instead of LF
    bool jisForms = false; // the JIS forms of the look-alikes
    bool bag = false;      // a folder export as a BagIt package
    bool force = false;    // write into a folder that already holds files
};

// "text", "html", "jsonl": the names the command line takes.
constexpr std::optional<ExportFormat> exportFormatNamed(std::string_view name) {
    if (name == "text")
        return ExportFormat::Text;
    if (name == "html")
        return ExportFormat::Html;
    if (name == "jsonl")
        return ExportFormat::JsonLines;
    return std::nullopt;
}

constexpr std::string_view exportFormatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Text:
        return "text";
    case ExportFormat::Html:
        return "html";
    case ExportFormat::JsonLines:
        return "jsonl";
    }
    return {};
}

// The file name ending of one exported log.
constexpr std::string_view exportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Text:
        return ".txt";
    case ExportFormat::Html:
        return ".html";
    case ExportFormat::JsonLines:
        return ".jsonl";
    }
    return {};
}

} // namespace kesto
