// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Start-up: the application's fonts, texts and icon, the windows, the loop.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class AboutBox;
class ContentsWindow;
class LibraryWindow;
class MainWindow;
class MessageEditor;
class SearchWindow;

namespace kesto {
class ApplicationHint;
class Help;
} // namespace kesto

// The Japanese face substitutions, the menu face, Qt's own texts in Japanese and the program's
// icon: what Qt keeps for the whole application (its font substitutions, translators, default
// locale and window icon).
void configureApplication();

// The program's windows, owned for the whole run. Only the main window is made and shown at
// start-up; each other window is made the first time it is asked for (by the window that opens
// it, or by a caller here), handed the windows it opens, and from then on hidden between
// showings, never destroyed: what it holds lasts for the run. They go with this object, the
// windows opened by others first. The help ("KESTOW.HLP", its viewer made at the first help
// command) and the hint watcher that feeds the main window's status line are owned here too.
class ApplicationWindows {
public:
    // `helpFile`: the help the help commands show (a test may name another copy of it).
    explicit ApplicationWindows(const QString& helpFile = QStringLiteral("KESTOW.HLP"));
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    MainWindow& mainWindow() const { return *m_mainWindow; }
    // Each made at its first call.
    AboutBox& aboutBox() const;
    ContentsWindow& contentsWindow() const;
    MessageEditor& messageEditor() const;
    kesto::Help& help() const { return *m_help; }
    SearchWindow& searchWindow() const;
    // Made at the first call too.
    LibraryWindow& libraryWindow() const;
    // The class names of the windows, in the order they were made.
    QStringList createdWindows() const { return m_created; }

private:
    template <typename Window> void make(std::unique_ptr<Window>& window) const;

    mutable QStringList m_created;
    std::unique_ptr<kesto::ApplicationHint> m_hint;
    std::unique_ptr<kesto::Help> m_help;
    std::unique_ptr<MainWindow> m_mainWindow;
    mutable std::unique_ptr<AboutBox> m_aboutBox;
    mutable std::unique_ptr<ContentsWindow> m_contentsWindow;
    mutable std::unique_ptr<MessageEditor> m_messageEditor;
    mutable std::unique_ptr<SearchWindow> m_searchWindow;
    mutable std::unique_ptr<LibraryWindow> m_libraryWindow;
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
