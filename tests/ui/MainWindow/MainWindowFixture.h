// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared pieces of the main window tests: log files on disk, a scripted open dialog and a way
// to act on the modal window a command opens.

#include "ChildWidgets.h"
#include "CrLf.h"
#include "FileBytes.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kesto::testing {

// A log with `titles` board menu lines, each listed as "TITLE nnnn", between body lines.
inline QByteArray menuLog(int titles) {
    QByteArray log = "CONNECT 2400\r\n";
    for (int i = 1; i <= titles; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(4, '0');
        log += number + ")=J TITLE " + number + "\r\n" + "body of " + number + "\r\n";
    }
    return log;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFileBytes(folder.filePath(name), bytes);
    }

    // Opens `path` through the open command, with the boxes answering as scripted.
    void Open(const QString& path) {
        dialogs.answers.push_back(path);
        form.openLog();
    }

    QStringList listTexts() const {
        QStringList texts;
        for (int row = 0; row < child<QListWidget>(form, "titleList")->count(); ++row)
            texts.append(child<QListWidget>(form, "titleList")->item(row)->text());
        return texts;
    }

    QTemporaryDir folder;
    ScriptedBoxes boxes;
    ScriptedFileDialogs dialogs;
    MainWindow form;
};

} // namespace kesto::testing
