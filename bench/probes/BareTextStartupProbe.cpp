// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bare main window that draws one line of Japanese text: the least any window showing text
// pays, since its first text loads the font database. Ended the same way as the others.

#include "ExitWhenPainted.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(580, 324);
    window.setCentralWidget(new QLabel(QStringLiteral("＜＜＜ ログイン ＞＞＞")));
    window.show();
    ExitWhenPainted exitWhenPainted(window);
    return QApplication::exec();
}
