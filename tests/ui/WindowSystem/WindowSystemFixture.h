// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every window system test needs: the reason the X server is missing, if it is.

#include <QString>
#include <gtest/gtest.h>

namespace kesto::testing {

// Empty when the private X server runs; otherwise why it does not.
QString& windowSystemMissing();
// True when a window manager frames the windows.
bool& framedByWindowManager();

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windowSystemMissing().isEmpty())
            GTEST_SKIP() << windowSystemMissing().toStdString() << ": no window system to test";
    }
};

} // namespace kesto::testing
