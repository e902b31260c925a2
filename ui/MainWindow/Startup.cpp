// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Startup.h"

#include "AboutBox.h"
#include "ApplicationHint.h"
#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "ContentsWindow.h"
#include "Fonts.h"
#include "Help.h"
#include "LibraryWindow.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "SearchWindow.h"
#include "Translations.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>

void configureApplication() {
    kesto::installFontSubstitutions();
    kesto::installMenuFont();
    kesto::installJapaneseTranslations();
    // Every window, boxes and dialogs too, carries the program's icon in its title bar.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/ProgramIcon.bmp")));
}

template <typename Window> void ApplicationWindows::make(std::unique_ptr<Window>& window) const {
    window = std::make_unique<Window>();
    m_created.append(QString::fromLatin1(window->metaObject()->className()));
}

ApplicationWindows::ApplicationWindows(const QString& helpFile)
    : m_hint(std::make_unique<kesto::ApplicationHint>()),
      m_help(std::make_unique<kesto::Help>(helpFile)) {
    make(m_mainWindow);
    // F1 opens the help in every window, boxes and Qt's dialogs too (the main window has the
    // key beside its help menu); the help, handed from window to window, ends with the main one.
    m_help->openContentsOnF1InEveryWindow();
    m_help->setHomeWindow(m_mainWindow.get());
    m_mainWindow->showHintsOf(*m_hint);
    m_mainWindow->setHelp(m_help.get());
    m_mainWindow->setAboutBoxSource([this]() -> AboutBox& { return aboutBox(); });
    m_mainWindow->setContentsWindowSource([this]() -> ContentsWindow& { return contentsWindow(); });
    m_mainWindow->setSearchWindowSource([this]() -> SearchWindow& { return searchWindow(); });
    m_mainWindow->setLibraryWindowSource([this]() -> LibraryWindow& { return libraryWindow(); });
    // The application title names the program where its main window is shown minimized.
    m_mainWindow->setWindowIconText(kesto::applicationTitle());
    m_mainWindow->show();
}

AboutBox& ApplicationWindows::aboutBox() const {
    if (!m_aboutBox)
        make(m_aboutBox);
    return *m_aboutBox;
}

ContentsWindow& ApplicationWindows::contentsWindow() const {
    if (!m_contentsWindow) {
        make(m_contentsWindow);
        m_contentsWindow->setMessageEditorSource(
            [this]() -> MessageEditor& { return messageEditor(); });
    }
    return *m_contentsWindow;
}

MessageEditor& ApplicationWindows::messageEditor() const {
    if (!m_messageEditor)
        make(m_messageEditor);
    return *m_messageEditor;
}

SearchWindow& ApplicationWindows::searchWindow() const {
    if (!m_searchWindow) {
        make(m_searchWindow);
        MainWindow* main = m_mainWindow.get();
        m_searchWindow->setHeldLog([main] { return main->heldLog(); });
        QObject::connect(m_searchWindow.get(), &SearchWindow::resultActivated, main,
                         &MainWindow::showSearchResult);
        QObject::connect(main, &MainWindow::heldLogChanged, m_searchWindow.get(),
                         &SearchWindow::forgetHeldLogResults);
    }
    return *m_searchWindow;
}

LibraryWindow& ApplicationWindows::libraryWindow() const {
    if (!m_libraryWindow) {
        make(m_libraryWindow);
        QObject::connect(m_libraryWindow.get(), &LibraryWindow::openRequested, m_mainWindow.get(),
                         &MainWindow::openLogSource);
    }
    return *m_libraryWindow;
}

ApplicationWindows::~ApplicationWindows() {
    m_libraryWindow.reset();
    m_searchWindow.reset();
    m_messageEditor.reset();
    m_contentsWindow.reset();
    m_aboutBox.reset();
    // The help viewer, made over the main window at the first help command, goes before it.
    m_help.reset();
    m_mainWindow.reset();
    m_hint.reset();
}

int runProgram(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    return runProgram(bytes);
}

int runProgram(const std::vector<std::string>& arguments) {
    const CommandLine commandLine = parseCommandLine(arguments);
    if (const std::optional<int> status = answerCommandLine(commandLine))
        return *status;
    configureApplication();
    const ApplicationWindows windows;
    if (!commandLine.file.empty()) {
        // Once the loop runs, so that the window is on the screen before any box it may show.
        MainWindow* window = &windows.mainWindow();
        QTimer::singleShot(0, window, [window, file = commandLine.file] {
            window->openLogSource({file, std::nullopt});
        });
    }
    return QApplication::exec();
}

int runApplication(int argc, char** argv) {
    // --help and --version answer before the application is made, so that they work where
    // there is no display. Qt's own options (-platform, -style, ...) are known only once the
    // application has taken them out, so any other command line waits for it.
    // The arguments stay the bytes they came as: QCoreApplication::arguments() decodes them,
    // and a file name that is not UTF-8 would not come back from that.
    const CommandLine early = parseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (early.action == CommandLine::Action::ShowHelp ||
        early.action == CommandLine::Action::ShowVersion)
        return *answerCommandLine(early);

    // The application takes its own options out of argc and argv.
    QApplication application(argc, argv);
    return runProgram(std::vector<std::string>(argv, argv + argc));
}
