// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A failure that ends the running command, with its UTF-8 text (shown followed by "。").
// Saving, printing and the help file all end a command this way, and the command guard
// catches it; it sits in a folder of its own so that none of them depends on the widgets.

#include <QString>
#include <stdexcept>

namespace kesto {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

} // namespace kesto
