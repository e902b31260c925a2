// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reaching a window's parts in tests the way Qt names them: by object name, as set in the
// window's form. A missing part fails the test at once instead of crashing it.

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace kesto::testing {

template <typename Part> Part* child(const QObject& window, const char* name) {
    Part* part = window.findChild<Part*>(QString::fromLatin1(name));
    if (!part) {
        ADD_FAILURE() << window.objectName().toStdString() << " has no part named " << name;
        throw std::runtime_error(std::string("no part named ") + name);
    }
    return part;
}

} // namespace kesto::testing
