// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's real start-up, ended as soon as the main window has been painted.

#include "ExitWhenPainted.h"
#include "MainWindow.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    configureApplication();
    const ApplicationWindows windows;
    ExitWhenPainted exitWhenPainted(windows.mainWindow());
    return QApplication::exec();
}
