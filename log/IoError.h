#pragma once
// A failed file operation: the operating system's error, reported with the program's own text.

#include <stdexcept>
#include <string>

namespace kesto {

// The program's I/O error code for an errno value (2, 3, 4, 5, 15, 101, or the errno itself).
int IoCodeFromErrno(int errnoValue);
// The UTF-8 message text for an I/O error code ("ファイルが見つかりません", ..., "I/O エラー (%d)").
std::string IoErrorText(int code);

class IoError : public std::runtime_error {
public:
    explicit IoError(int code);
    static IoError FromErrno(int errnoValue);
    int Code() const noexcept { return ErrorCode; }

private:
    int ErrorCode;
};

} // namespace kesto
