// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "IoError.h"

#include <cerrno>

namespace kesto {

namespace {

// Errno values are positive, so -1 cannot collide with one or with a code returned below.
constexpr int NotMapped = -1;

// Several errno values share one code: ENOTDIR and EINVAL both give 3. NotMapped stays distinct so
// that fromErrno can still tell a mapped 5 from a raw one.
int mappedCode(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case ENXIO:
    case ENODEV:
        return 15;
    case ENOSPC:
    case EDQUOT: // the disk is full as far as this user may fill it
    case EFBIG:
        return 101;
    default:
        return NotMapped;
    }
}

std::string genericText(int code) {
    return "I/O エラー (" + std::to_string(code) + ")";
}

} // namespace

// An unmapped value passes through, so EACCES and EIO both come out as 5 and the result alone
// cannot separate them.
int ioCodeFromErrno(int errnoValue) {
    const int code = mappedCode(errnoValue);
    return code == NotMapped ? errnoValue : code;
}

// mappedCode never yields 100 or 106; their texts serve callers that pass those codes directly.
std::string ioErrorText(int code) {
    switch (code) {
    case 2:
        return "ファイルが見つかりません";
    case 3:
        return "不正なファイル名です";
    case 4:
        return "オープンしたファイルが多すぎます";
    case 5:
        return "ファイルへのアクセスが拒否されました";
    case 15:
        return "無効なドライブです";
    case 100:
        return "ファイルの末尾以降を読み込みました";
    case 101:
        return "ディスクがいっぱいです";
    case 106:
        return "入力値が数値ではありません";
    default:
        return genericText(code);
    }
}

IoError::IoError(int code) : IoError(code, ioErrorText(code)) {}

IoError::IoError(int code, const std::string& text) : std::runtime_error(text), m_errorCode(code) {}

// Asks mappedCode itself, because ioErrorText would give an unmapped errno the text of whichever
// code shares its number.
IoError IoError::fromErrno(int errnoValue) {
    const int code = mappedCode(errnoValue);
    if (code == NotMapped)
        return IoError(errnoValue, genericText(errnoValue));
    return IoError(code);
}

} // namespace kesto
