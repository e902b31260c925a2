#pragma once
// Start-up: application title and help file, the four windows in their order, the loop.

#include <QStringList>
#include <memory>

class AboutBox;
class ContentsWindow;
class MainWindow;
class MessageEditor;
class SearchWindow;

// Application title "ＫＥＳＴＯＷ", help file "KESTOW.HLP", the Japanese face substitutions,
// Qt's own texts in Japanese.
void configureApplication();

// The program's windows, owned for the whole run. Only the main window is made and shown at
// start-up; each other window is made the first time it is asked for (by the window that opens
// it, or by a caller here), handed the windows it opens, and from then on hidden between
// showings, never destroyed: what it holds lasts for the run. They go with this object, the
// windows opened by others first.
class ApplicationWindows {
public:
    ApplicationWindows();
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    // Each made at its first call.
    AboutBox& aboutBox() const;
    ContentsWindow& contentsWindow() const;
    MessageEditor& messageEditor() const;
    SearchWindow& searchWindow() const;
    // The class names of the windows, in the order they were made.
    QStringList createdWindows() const { return m_created; }

private:
    template <typename Window> void make(std::unique_ptr<Window>& window) const;

    mutable QStringList m_created;
    std::unique_ptr<MainWindow> m_mainWindow;
    mutable std::unique_ptr<AboutBox> m_aboutBox;
    mutable std::unique_ptr<ContentsWindow> m_contentsWindow;
    mutable std::unique_ptr<MessageEditor> m_messageEditor;
    mutable std::unique_ptr<SearchWindow> m_searchWindow;
};

// Runs the program in the application already made, as its command line asks: the windows and
// the loop, with the named log opened once the main window is up; or only the answer to
// --help, --version or a wrong command line. Returns the exit status.
int runProgram(const QStringList& arguments);

// Runs the whole program; returns the application's exit code.
int runApplication(int argc, char** argv);
