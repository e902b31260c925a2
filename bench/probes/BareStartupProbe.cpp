// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt Widgets program does to show a main window, ended the same way.

#include "ExitWhenPainted.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(580, 324);
    window.show();
    ExitWhenPainted exitWhenPainted(window);
    return QApplication::exec();
}
