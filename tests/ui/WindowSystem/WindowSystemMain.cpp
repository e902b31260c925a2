// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window system suites: one private X server for the run, the windows on Qt's xcb
// platform, and, when KESTO_WINDOW_MANAGER is set, openbox framing them.

#include "Startup.h"
#include "WindowSystemFixture.h"
#include "XServer.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kesto::testing {

QString& windowSystemMissing() {
    static QString reason;
    return reason;
}

bool& framedByWindowManager() {
    static bool framed = false;
    return framed;
}

} // namespace kesto::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    kesto::testing::XServer server;
    const bool framed = std::getenv("KESTO_WINDOW_MANAGER") != nullptr;
    if (!server.start(framed)) {
        kesto::testing::windowSystemMissing() = server.whyNot();
        return RUN_ALL_TESTS();
    }
    kesto::testing::framedByWindowManager() = framed;
    QApplication application(argc, argv);
    configureApplication();
    return RUN_ALL_TESTS();
}
