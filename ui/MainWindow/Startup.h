#pragma once
// Start-up: the application's fonts and texts, the four windows in their order, the loop.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace kesto {
class ApplicationHint;
class Help;
} // namespace kesto

class AboutBox;
class ContentsWindow;
class MainWindow;
class MessageEditor;
class SearchWindow;

// The Japanese face substitutions, the menu face and Qt's own texts in Japanese: what Qt
// keeps for the whole application (its font substitutions, translators and default locale).
void configureApplication();

// The program's windows, owned for the whole run: made in the order main window, about box,
// contents window, message editor, each handed the windows it opens, and only the main window
// shown. The search window, which costs as much to make as the other three together, is made
// the first time it is asked for; the help viewer, at the first help command (it is part of
// the help, "KESTOW.HLP", which this object owns). The others are hidden between showings,
// never destroyed; they go, the last made first, with this object. The hint watcher that
// feeds the main window's status line lives as long as the windows.
class ApplicationWindows {
public:
    // `helpFile`: the help the help commands show (a test may name another copy of it).
    explicit ApplicationWindows(const QString& helpFile = QStringLiteral("KESTOW.HLP"));
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    AboutBox& aboutBox() const { return *m_aboutBox; }
    ContentsWindow& contentsWindow() const { return *m_contentsWindow; }
    MessageEditor& messageEditor() const { return *m_messageEditor; }
    kesto::Help& help() const { return *m_help; }
    // Made at the first call.
    SearchWindow& searchWindow() const;
    // The class names of the windows, in the order they were made.
    QStringList createdWindows() const { return m_created + m_createdLater; }

private:
    template <typename Window> std::unique_ptr<Window> make();

    QStringList m_created;
    std::unique_ptr<kesto::ApplicationHint> m_hint;
    std::unique_ptr<kesto::Help> m_help;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<ContentsWindow> m_contentsWindow;
    std::unique_ptr<MessageEditor> m_messageEditor;
    mutable QStringList m_createdLater;
    mutable std::unique_ptr<SearchWindow> m_searchWindow;
};

// Runs the program in the application already made, as its command line asks: the windows and
// the loop, with the named log opened once the main window is up; or only the answer to
// --help, --version or a wrong command line. Returns the exit status.
// `arguments` are main()'s, bytes as they came, Qt's own options taken out.
int runProgram(const std::vector<std::string>& arguments);
// The same for arguments given as text.
int runProgram(const QStringList& arguments);

// Runs the whole program; returns the application's exit code.
int runApplication(int argc, char** argv);
