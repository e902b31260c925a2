// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The library window: every log below a folder (and in its .zip and .lzh archives) read in the
// background, listed by folder and archive on the left; every entry of the logs chosen in one
// table, narrowed as the user types and sorted by any column; the chosen entry read below it,
// as the contents window shows it. Non-modal: the main window stays usable beside it.

#include "EntryReader.h"
#include "LibraryEntries.h"
#include "LogSource.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

class LibraryLogs;
class LibraryReading;
class QItemSelection;
class QModelIndex;

namespace Ui {
class LibraryWindow;
}

namespace kesto {
class FileDialog;
class PrintDialog;
} // namespace kesto

class ExportDialog;

class LibraryWindow : public QWidget {
    Q_OBJECT
public:
    explicit LibraryWindow(QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // Shows the window (or brings it to the front) as it was left.
    void openWindow();
    // Reads every log below `folder`, forgetting the library read before.
    void readFolder(const QString& folder);

    // True until every log of the read is listed.
    bool isReading() const;
    const LibraryLogs& logs() const { return *m_logs; }
    const LibraryEntries& entries() const { return *m_entries; }
    // The entry in the reading pane; not valid when none is.
    LibraryEntries::EntryRef shownEntry() const { return m_shownEntry; }

Q_SIGNALS:
    // メインウィンドウで開く: the main window opens the log and shows title `titleNumber`.
    void openRequested(const kesto::LogSource& source, int titleNumber);

public Q_SLOTS:
    void chooseFolder();
    void startReading();
    void cancelReading();
    void saveEntry();
    void printEntry();
    void openInMainWindow();
    // Exports the logs selected in the logs pane, or every log read when none is selected.
    void exportLogs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeReadLogs();
    void listWaitingLogs();
    void finishReading(bool cancelled);
    void showEverythingRead();
    void holdPanes();
    void showPanes();
    void paintHeldPane();
    void showTakenEntries();
    void showProgress();
    void showStatus();
    void applyTextFilter();
    void applyKindFilter();
    void narrowToSelectedLogs();
    std::optional<std::vector<bool>> selectedLogs() const;
    void showEntryAt(const QModelIndex& index);
    void showEntry(const LibraryEntries::EntryRef& ref);
    void clearReadingPane();
    void keepShownEntryCurrent();
    // Space: a page on, and past the end of the entry the next entry; Shift+Space a page back.
    void readOn();
    void readBack();

    std::unique_ptr<Ui::LibraryWindow> m_ui;
    LibraryLogs* m_logs;
    ExportDialog* m_exportDialog = nullptr; // made at the first export
    LibraryEntries* m_entries;
    LibraryReading* m_reading;
    kesto::FileDialog* m_folderDialog;
    kesto::FileDialog* m_saveDialog;
    kesto::PrintDialog* m_printDialog;

    std::deque<kesto::LibraryLog> m_waiting; // read, not yet listed
    bool m_readFinished = true;
    bool m_readCancelled = false;
    bool m_glyphsWarmed = false; // the reading pane's, once
    int m_logsFound = 0;
    int m_logsListed = 0;
    int m_walkFailures = 0;
    int m_expandedTopRows = 0; // the rows of the logs pane's top that were opened
    bool m_paintEntriesNext = false;

    // The entry shown, and where its lines come from.
    LibraryEntries::EntryRef m_shownEntry;
    EntryReader m_entryReader;
    QString m_filterProblem;
    QString m_filteredText; // what the entries are narrowed by now, with its fold option
    bool m_filteredFolded = false;
    QTimer m_showEntriesTimer;
    QTimer m_statusTimer;
};
