// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The search window: finds a text in the log the main window holds or in every log of a
// folder, and lists the hits as they come. A folder is searched by worker threads; the window
// only takes their results, so it answers all the time, and a new search or the cancel button
// stops the one running.

#include "SearchResults.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QModelIndex;

namespace Ui {
class SearchWindow;
}

namespace kesto {
class FileDialog;
class FolderSearch;
class LineMatcher;
class Log;
struct SearchHit;
struct SearchSummary;
} // namespace kesto

class SearchWindow : public QDialog {
    Q_OBJECT
public:
    enum class Scope { HeldLog, Folder };

    // The log the main window holds; none (or one without titles): nothing to search.
    struct HeldLog {
        const kesto::Log* log = nullptr;
        std::string path;       // bytes, as the system names the file
        QStringList titleTexts; // display texts, in list order
    };

    explicit SearchWindow(QWidget* parent = nullptr);
    ~SearchWindow() override;

    // Where the window reads the held log when it searches it; the start-up code sets it.
    void setHeldLog(std::function<HeldLog()> heldLog) { m_heldLog = std::move(heldLog); }

    // Shows the window (modal to the application, without waiting for it) with `scope`
    // chosen and the focus on the text field.
    void openFor(Scope scope);

    // A hit cannot list more rows than this; the count goes on.
    static constexpr std::size_t MaxListedHits = 100000;

    bool isSearching() const;
    const SearchResults& results() const { return *m_results; }

    // The status line's longest text, with every count at its widest: the room it is given.
    QString longestStatus() const;

Q_SIGNALS:
    // The user chose a hit: the main window shows it.
    void resultActivated(const SearchResult& result, const QString& text, bool folded);

public Q_SLOTS:
    void startSearch();
    void cancelSearch();
    void chooseFolder();
    void activateResult(const QModelIndex& index);
    // The main window let go of the log it held: hits listed from that log go with it.
    void forgetHeldLogResults();

public:
    // Closing the window stops its search.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HeldLog heldLog() const;
    void showHeldLogName();
    void searchHeldLog(const HeldLog& held, const kesto::LineMatcher& matcher);
    void searchFolder(const std::string& folder, std::shared_ptr<const kesto::LineMatcher> matcher);
    void takeHits(const kesto::HitBatch& hits);
    void takeFailure(const QByteArray& path, const QString& errorText);
    void showProgress(int filesDone, int files);
    void scheduleStatus();
    void showStatus();
    void finishFolderSearch(const kesto::SearchSummary& summary);
    void showCount();
    void resetResults();
    enum class State { Idle, Running, Finished, Cancelled };
    // The status line's text for these counts in `state`.
    static QString statusText(State state, std::size_t matchingLines, int filesDone, int files);
    // Gives the status line and the progress bar the room of their longest texts.
    void reserveStatusRoom();

    std::unique_ptr<Ui::SearchWindow> m_ui;
    SearchResults* m_results;
    kesto::FolderSearch* m_search;
    kesto::FileDialog* m_folderDialog;
    std::function<HeldLog()> m_heldLog;

    std::string m_folder; // the folder searched (bytes), below which failed files are named
    // The held log's folder as the folder field was given it: its bytes, and the text shown
    // for them (a folder whose name is not UTF-8 cannot be typed back).
    std::string m_heldFolder;
    QString m_heldFolderText;
    QString m_searchedText; // what was searched, with its fold option, for activated hits
    bool m_searchedFolded = false;
    QTimer m_statusTimer;
    std::size_t m_matchingLines = 0;
    int m_filesDone = 0;
    int m_files = 0;
    State m_state = State::Idle;
    Scope m_resultsScope = Scope::HeldLog; // where the listed hits come from
};
