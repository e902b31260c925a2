#pragma once
// The main window: title list, speed bar, status line; it holds the log store for the run.

#include "LogStore.h"
#include "SearchWindow.h"
#include "WindowSource.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class AboutBox;
class ContentsWindow;

namespace Ui {
class MainWindow;
}

namespace kesto {
class FileDialog;
}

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
    // Where the search window comes from: the start-up code makes it at the first search.
    void setSearchWindowSource(std::function<SearchWindow&()> source) {
        m_searchWindowSource = std::move(source);
    }

    // The log held for the whole run.
    const kesto::LogStore& log() const { return m_log; }
    // The held log as the search window searches it.
    SearchWindow::HeldLog heldLog() const;

    // The open command with the file already chosen (from the command line or a drop): the
    // same question before a log with titles is replaced, the same caption, list, notices and
    // error boxes.
    void openLogFile(const QString& path);

signals:
    // The log shown until now is let go: another is being read in its place.
    void heldLogChanged();

public slots:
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
    void activateMenuBar();

    std::unique_ptr<Ui::MainWindow> m_ui;
    kesto::FileDialog* m_openDialog;
    WindowSource<AboutBox> m_aboutBox;
    WindowSource<ContentsWindow> m_contentsWindow;
    std::function<SearchWindow&()> m_searchWindowSource;
    kesto::LogStore m_log;
    QString m_logPath;      // of the log with titles held, empty when none
    bool m_loneAlt = false; // Alt is down, and no other key came since
};
