// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The contents window: the lines of one title, saved byte-exact or printed.

#include "Log.h"
#include "LogSource.h"
#include "WindowSource.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ExportDialog;
class MessageEditor;

namespace Ui {
class ContentsWindow;
}

namespace kesto {
class FileDialog;
class PrintDialog;
} // namespace kesto

class ContentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ContentsWindow(QWidget* parent = nullptr);
    ~ContentsWindow() override;

    // The editor the message button opens; the start-up code owns it.
    void setMessageEditor(MessageEditor* editor) { m_messageEditor.set(editor); }
    // The same, made at the first use.
    void setMessageEditorSource(std::function<MessageEditor&()> source) {
        m_messageEditor.set(std::move(source));
    }
    // Where the log shown comes from, for the export command; nothing when it has no file.
    void setLogSourceOf(std::function<std::optional<kesto::LogSource>()> source) {
        m_logSource = std::move(source);
    }

    // Fills the window with listed title `titleNumber` (from 1) of `log` and shows it
    // modally; returns when the window has been closed.
    void showTitleContents(const kesto::Log& log, int titleNumber);
    // The filling half of showTitleContents: true when the window holds the title and may be
    // shown. False for a number that names no listed title (nothing is read then) and when
    // the text area refused a line (reported in the error box).
    bool fillTitleContents(const kesto::Log& log, int titleNumber);

    // A place a search found: its text and fold option, and the match in stored line
    // `lineNumber` of the log.
    struct FoundText {
        QString text;
        bool folded = false;
        std::int16_t lineNumber = 0;
        int offset = 0; // bytes
        int length = 0;
    };
    // Shows the title like showTitleContents, with the find bar open on `found` and its match
    // selected.
    void showFoundText(const kesto::Log& log, int titleNumber, const FoundText& found);

public Q_SLOTS:
    void goBack();
    void saveContents();
    void openMessageEditor();
    void printContents();
    // Exports the entry on screen (its log's file, read again, cut to the entry).
    void exportContents();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ContentsWindow> m_ui;
    kesto::FileDialog* m_saveDialog;
    kesto::PrintDialog* m_printDialog;
    WindowSource<MessageEditor> m_messageEditor;
    std::function<std::optional<kesto::LogSource>()> m_logSource;
    int m_titleNumber = 0;                  // of the entry on screen
    ExportDialog* m_exportDialog = nullptr; // made at the first export
};
