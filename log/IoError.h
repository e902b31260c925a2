// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A failed file operation: the operating system's error, reported with the program's own text.

#include <stdexcept>
#include <string>

namespace kesto {

// The program's I/O error code for an errno value (2, 3, 4, 5, 15, 101, or the errno itself).
int ioCodeFromErrno(int errnoValue);
// The UTF-8 message text for an I/O error code: "ファイルが見つかりません" for 2, ...,
// and "I/O エラー (%d)" for a code without a text of its own.
std::string ioErrorText(int code);

class IoError : public std::runtime_error {
public:
    explicit IoError(int code);
    // An errno value without a code of its own reads "I/O エラー (errno)", even when that number
    // happens to be one of the program's codes (EIO is 5, which is not "access denied").
    static IoError fromErrno(int errnoValue);
    int code() const noexcept { return m_errorCode; }

private:
    IoError(int code, const std::string& text);
    int m_errorCode;
};

} // namespace kesto
