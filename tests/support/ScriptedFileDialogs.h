// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A scripted answerer for the file dialogs: answers every open and save dialog from a queue
// (cancel when the queue is empty) and records what each run offered.

#include "FileDialog.h"

#include <QFileDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kesto::testing {

class ScriptedFileDialogs : public FileDialogRunner {
public:
    struct Offer {
        QString path;   // filled in
        QString filter; // selected
    };

    ScriptedFileDialogs() { setFileDialogRunner(this); }
    ~ScriptedFileDialogs() override { setFileDialogRunner(nullptr); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    std::deque<std::optional<QString>> answers;     // the paths chosen; nothing: cancel
    std::vector<Offer> offered;                     // one a run
    std::function<void(QFileDialog&)> whileOffered; // what the user does in the dialog

    int runs() const { return static_cast<int>(offered.size()); }

    std::optional<QString> run(QFileDialog& dialog) override {
        offered.push_back({dialog.selectedFiles().value(0), dialog.selectedNameFilter()});
        if (whileOffered)
            whileOffered(dialog);
        if (answers.empty())
            return std::nullopt;
        // Not a copy of the whole optional: GCC 12 at -O2 warns falsely on that.
        const bool chosen = answers.front().has_value();
        const QString path = answers.front().value_or(QString());
        answers.pop_front();
        if (!chosen)
            return std::nullopt;
        return path;
    }
};

// A file dialog run by a test's own function, installed while the object lives (or until
// uninstall()).
class FileDialogScript : public FileDialogRunner {
public:
    using Script = std::function<std::optional<QString>(QFileDialog&)>;
    explicit FileDialogScript(Script script) : m_script(std::move(script)) {
        setFileDialogRunner(this);
    }
    ~FileDialogScript() override { uninstall(); }
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;
    void uninstall() { setFileDialogRunner(nullptr); }
    std::optional<QString> run(QFileDialog& dialog) override { return m_script(dialog); }

private:
    Script m_script;
};

} // namespace kesto::testing
