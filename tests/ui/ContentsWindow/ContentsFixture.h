// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared pieces of the contents window tests: logs built from bytes, the window with scripted
// boxes and dialogs, and a way to act while a window is shown modally.

#include "ContentsWindow.h"
#include "CrLf.h"
#include "FileBytes.h"
#include "HeldLogs.h"
#include "LineTextArea.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedPrintDialogs.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kesto::testing {

// A small log with the kinds of title the contents window must caption by their stored line.
//   title 1, line 1: login banner, listed as the login marker
//   title 2, line 3: listed shortened, as "HELLO WORLD"
//   title 3, line 7: logout, listed as the logout marker; a title of one line
//   title 4, line 8: listed as it is; holds a line with an LF byte and one with a tab
inline QByteArray sampleLog() {
    return joinCrLf<QByteArray>({
        " PCVAN",
        "\x82\xe6\x82\xa4\x82\xb1\x82\xbb", // ようこそ
        "12)=J HELLO WORLD",
        "a",
        "",
        "b",
        "LOG OUT",
        "ABCD  (12/31) subject",
        "x\ny",
        "tab\there",
    });
}

// The contents window with every box and dialog scripted, and a folder for its files.
class ContentsTest : public ::testing::Test {
protected:
    ScriptedBoxes boxes;
    ScriptedFileDialogs saveDialogs;
    ScriptedPrintDialogs printDialogs;
    QTemporaryDir dir;
    ContentsWindow form;
};

} // namespace kesto::testing
