#pragma once
// A failure that ends the running command, with its UTF-8 text (shown followed by "。").

#include <QString>
#include <stdexcept>

namespace kesto {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

} // namespace kesto
