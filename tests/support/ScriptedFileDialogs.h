#pragma once
// A scripted answerer for the file dialogs: answers every open and save dialog from a queue
// (cancel when the queue is empty) and records what each run offered.

#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kesto::testing {

class ScriptedFileDialogs {
public:
    struct Offer {
        QString Path;   // filled in
        QString Filter; // selected
    };

    ScriptedFileDialogs() {
        FileDialog::SetRunner([this](QFileDialog& dialog) { return Answer(dialog); });
    }
    ~ScriptedFileDialogs() { FileDialog::SetRunner({}); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    std::deque<std::optional<QString>> Answers;     // the paths chosen; nothing: cancel
    std::vector<Offer> Offered;                     // one a run
    std::function<void(QFileDialog&)> WhileOffered; // what the user does in the dialog

    int Runs() const { return static_cast<int>(Offered.size()); }

private:
    std::optional<QString> Answer(QFileDialog& dialog) {
        Offered.push_back({dialog.selectedFiles().value(0), dialog.selectedNameFilter()});
        if (WhileOffered)
            WhileOffered(dialog);
        if (Answers.empty())
            return std::nullopt;
        // Not a copy of the whole optional: GCC 12 at -O2 warns falsely on that.
        const bool chosen = Answers.front().has_value();
        const QString path = Answers.front().value_or(QString());
        Answers.pop_front();
        if (!chosen)
            return std::nullopt;
        return path;
    }
};

} // namespace kesto::testing
