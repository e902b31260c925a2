// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window: title list, speed bar, status line; it holds the log for the run.

#include "Log.h"
#include "LogSource.h"
#include "SearchWindow.h"
#include "WindowSource.h"

#include <QMainWindow>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class AboutBox;
class ContentsWindow;
class LibraryWindow;
class ExportDialog;

namespace Ui {
class MainWindow;
}

namespace kesto {
class ApplicationHint;
class BackgroundLoad;
class FileDialog;
class Help;
} // namespace kesto

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows this one opens; the start-up code makes them at their first use and owns
    // them.
    void setAboutBox(AboutBox* box) { m_aboutBox.set(box); }
    void setAboutBoxSource(std::function<AboutBox&()> source) { m_aboutBox.set(std::move(source)); }
    void setContentsWindow(ContentsWindow* window) { m_contentsWindow.set(window); }
    void setContentsWindowSource(std::function<ContentsWindow&()> source) {
        m_contentsWindow.set(std::move(source));
    }
    // The help the help commands show, owned by the start-up code.
    void setHelp(kesto::Help* help) { m_help = help; }
    // The long hints shown on the status line come from `hint` (owned by the start-up code).
    void showHintsOf(const kesto::ApplicationHint& hint);
    // Where the search window comes from: the start-up code makes it at the first search.
    void setSearchWindowSource(std::function<SearchWindow&()> source) {
        m_searchWindowSource = std::move(source);
    }

    // Where the library window comes from: the start-up code makes it at its first use.
    void setLibraryWindowSource(std::function<LibraryWindow&()> source) {
        m_libraryWindowSource = std::move(source);
    }

    // The log held for the whole run.
    const kesto::Log& log() const { return *m_log; }
    // The held log as the search window searches it.
    SearchWindow::HeldLog heldLog() const;
    // The file of the log with titles held, nothing when none is held.
    std::optional<kesto::LogSource> heldLogSource() const;

    // The open command with the file already chosen (from the command line or a drop): the
    // same question before a log with titles is replaced, the same caption, list, notices and
    // error boxes. `path` is a file name as the system's file names are written in text.
    void openLogFile(const QString& path);
    // The same for a log named by its bytes (a file, or a member of an archive), then showing
    // title `titleNumber` of it in the contents window (0: none). The file's name is kept as
    // its bytes up to the read, so a name that is not UTF-8 (one an old disk wrote in code page
    // 932) opens all the same.
    void openLogSource(const kesto::LogSource& source, int titleNumber = 0);
    // The read through which opening reads a file's bytes, or an archive's for a member (the
    // system's read(2) unless a test gives another, to stand for a file too large to wait for).
    void setLogFileReader(std::function<ssize_t(int fd, void* buffer, std::size_t count)> read);

Q_SIGNALS:
    // The log shown until now is let go: another was read in its place, or the read failed.
    void heldLogChanged();

public Q_SLOTS:
    void resetToEmpty();
    void showHint(const QString& longHint);
    void openLog();
    void exitProgram();
    void showAbout();
    void showHelpContents();
    void searchHelpKeyword();
    void showHelpUsage();
    void enableContentsButton();
    void showSelectedTitle();
    void searchHeldLog();
    void searchFolder();
    void showLibrary();
    void exportHeldLog();
    // Shows a hit of the search window: in the held log at once, in another file after opening
    // it by the open command's rules (its question when a log with titles is held).
    void showSearchResult(const SearchResult& result, const QString& text, bool folded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One local file may be dropped; anything else is refused before the drop.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // False when a log with titles is held and the user keeps it.
    bool mayReplaceLog();
    // The position of the selected title list entry, -1 when none is selected.
    int selectedPosition() const;
    // Reads `source` in the background (behind a progress box once it takes long) and shows
    // it; `asker` is the window the boxes come over.
    void loadLog(const kesto::LogSource& source, QWidget* asker);
    // Whether `source` is the log with titles held.
    bool holdsLogOf(const kesto::LogSource& source) const;

    std::unique_ptr<Ui::MainWindow> m_ui;
    kesto::FileDialog* m_openDialog;
    WindowSource<AboutBox> m_aboutBox;
    WindowSource<ContentsWindow> m_contentsWindow;
    kesto::Help* m_help = nullptr;
    std::function<SearchWindow&()> m_searchWindowSource;
    std::function<LibraryWindow&()> m_libraryWindowSource;
    // The log shown. A log being read goes into a log of its own and takes this one's place
    // once it is read, so a cancelled open leaves the shown log as it was.
    std::unique_ptr<kesto::Log> m_log;
    std::unique_ptr<kesto::BackgroundLoad> m_loading;
    // An open that failed after a log with titles was shown still asks before the next one
    // replaces it: the user has not yet agreed to give that log up for good.
    bool m_askBeforeReplacing = false;
    std::optional<kesto::LogSource> m_heldSource; // of the log with titles held
    bool m_loneAlt = false;                       // Alt is down, and no other key came since
    ExportDialog* m_exportDialog = nullptr;       // made at the first export
};
