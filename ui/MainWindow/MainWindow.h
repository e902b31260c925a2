#pragma once
// The main window: title list, speed bar, status line; it holds the log for the run.

#include "Log.h"
#include "LogSource.h"
#include "SearchWindow.h"
#include "WindowSource.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class AboutBox;
class ContentsWindow;
class LibraryWindow;
class ExportDialog;

namespace Ui {
class MainWindow;
}

namespace kesto {
class ApplicationHint;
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
    const kesto::Log& log() const { return m_log; }
    // The held log as the search window searches it.
    SearchWindow::HeldLog heldLog() const;
    // The file of the log with titles held, nothing when none is held.
    std::optional<kesto::LogSource> heldLogSource() const;

    // The open command with the file already chosen (from the command line or a drop): the
    // same question before a log with titles is replaced, the same caption, list, notices and
    // error boxes.
    void openLogFile(const QString& path);
    // The same for a log of the library (a file or an archive member), then showing title
    // `titleNumber` of it in the contents window.
    void openLogSource(const kesto::LogSource& source, int titleNumber);

Q_SIGNALS:
    // The log shown until now is let go: another is being read in its place.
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
    void loadLog(const QString& path);
    void loadLog(const kesto::LogSource& source);
    void activateMenuBar();

    std::unique_ptr<Ui::MainWindow> m_ui;
    kesto::FileDialog* m_openDialog;
    WindowSource<AboutBox> m_aboutBox;
    WindowSource<ContentsWindow> m_contentsWindow;
    kesto::Help* m_help = nullptr;
    std::function<SearchWindow&()> m_searchWindowSource;
    std::function<LibraryWindow&()> m_libraryWindowSource;
    kesto::Log m_log;
    // An open that failed after a log with titles was shown still asks before the next one
    // replaces it: the user has not yet agreed to give that log up for good.
    bool m_askBeforeReplacing = false;
    QString m_logPath;                      // of the log with titles held, empty when none
    kesto::LogSource m_logSource;           // where it was read from: a file or an archive member
    bool m_loneAlt = false;                 // Alt is down, and no other key came since
    ExportDialog* m_exportDialog = nullptr; // made at the first export
};
