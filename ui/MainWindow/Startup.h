#pragma once
// Start-up: application title and help file, the four windows in their order, the loop.

#include <QStringList>
#include <memory>

class AboutBox;
class ContentsWindow;
class LibraryWindow;
class MainWindow;
class MessageEditor;
class SearchWindow;

// Application title "ＫＥＳＴＯＷ", help file "KESTOW.HLP", the Japanese face substitutions,
// Qt's own texts in Japanese.
void configureApplication();

// The program's windows, owned for the whole run: made in the order main window, about box,
// contents window, message editor, each handed the windows it opens, and only the main window
// shown. The search window, which costs as much to make as the other three together, is made
// the first time it is asked for. The others are hidden between showings, never destroyed;
// they go, the last made first, with this object.
class ApplicationWindows {
public:
    ApplicationWindows();
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    AboutBox& aboutBox() const { return *m_aboutBox; }
    ContentsWindow& contentsWindow() const { return *m_contentsWindow; }
    MessageEditor& messageEditor() const { return *m_messageEditor; }
    // Made at the first call.
    SearchWindow& searchWindow() const;
    // Made at the first call too.
    LibraryWindow& libraryWindow() const;
    // The class names of the windows, in the order they were made.
    QStringList createdWindows() const { return m_created + m_createdLater; }

private:
    template <typename Window> std::unique_ptr<Window> make();

    QStringList m_created;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<ContentsWindow> m_contentsWindow;
    std::unique_ptr<MessageEditor> m_messageEditor;
    mutable QStringList m_createdLater;
    mutable std::unique_ptr<SearchWindow> m_searchWindow;
    mutable std::unique_ptr<LibraryWindow> m_libraryWindow;
};

// Runs the program in the application already made, as its command line asks: the windows and
// the loop, with the named log opened once the main window is up; or only the answer to
// --help, --version or a wrong command line. Returns the exit status.
int runProgram(const QStringList& arguments);

// Runs the whole program; returns the application's exit code.
int runApplication(int argc, char** argv);
