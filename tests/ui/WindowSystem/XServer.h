// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A private X server (Xvfb) for tests of what the window system is given, optionally with a
// window manager (openbox) framing the windows. Started before the QApplication, which then
// connects to it through the xcb platform.

#include <QString>
#include <sys/types.h>

namespace kesto::testing {

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb on a free display and, with `windowManager`, openbox on it; sets DISPLAY and
    // QT_QPA_PLATFORM. False, with the reason in whyNot(), when a program is missing or does
    // not start.
    bool start(bool windowManager);
    QString whyNot() const { return m_whyNot; }
    bool framed() const { return m_windowManager > 0; }

private:
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QString m_whyNot;
};

// Runs an X client program (xprop, xwininfo, xdotool) on the test display; its standard output.
QString runXClient(const QString& program, const QStringList& arguments);

// The window's property as xprop prints it after " = ", or "" when it has none.
QString windowProperty(unsigned long window, const char* property);

} // namespace kesto::testing
