#include "Startup.h"

#include "AboutBox.h"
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
#include <QTimer>

void configureApplication() {
    // Not Qt's application display name: the window system would append that to every
    // window's caption.
    kesto::setApplicationTitle(QStringLiteral("ＫＥＳＴＯＷ"));
    kesto::Help::setHelpFile(QStringLiteral("KESTOW.HLP"));
    kesto::installFontSubstitutions();
    kesto::installMenuFont();
    kesto::installJapaneseTranslations();
}

template <typename Window> std::unique_ptr<Window> ApplicationWindows::make() {
    auto window = std::make_unique<Window>();
    m_created.append(QString::fromLatin1(window->metaObject()->className()));
    return window;
}

ApplicationWindows::ApplicationWindows()
    : m_mainWindow(make<MainWindow>()), m_aboutBox(make<AboutBox>()),
      m_contentsWindow(make<ContentsWindow>()), m_messageEditor(make<MessageEditor>()) {
    m_mainWindow->setAboutBox(m_aboutBox.get());
    m_mainWindow->setContentsWindow(m_contentsWindow.get());
    m_mainWindow->setSearchWindowSource([this]() -> SearchWindow& { return searchWindow(); });
    m_mainWindow->setLibraryWindowSource([this]() -> LibraryWindow& { return libraryWindow(); });
    m_contentsWindow->setMessageEditor(m_messageEditor.get());
    // The application title names the program where its main window is shown minimized.
    m_mainWindow->setWindowIconText(kesto::applicationTitle());
    m_mainWindow->show();
}

SearchWindow& ApplicationWindows::searchWindow() const {
    if (!m_searchWindow) {
        m_searchWindow = std::make_unique<SearchWindow>();
        m_createdLater.append(QString::fromLatin1(m_searchWindow->metaObject()->className()));
        MainWindow* main = m_mainWindow.get();
        m_searchWindow->setHeldLog([main] { return main->heldLog(); });
        QObject::connect(m_searchWindow.get(), &SearchWindow::resultActivated, main,
                         &MainWindow::showSearchResult);
    }
    return *m_searchWindow;
}

LibraryWindow& ApplicationWindows::libraryWindow() const {
    if (!m_libraryWindow) {
        m_libraryWindow = std::make_unique<LibraryWindow>();
        m_createdLater.append(QString::fromLatin1(m_libraryWindow->metaObject()->className()));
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
    m_mainWindow.reset();
}

int runProgram(const QStringList& arguments) {
    const CommandLine commandLine = parseCommandLine(arguments);
    if (const std::optional<int> status = answerCommandLine(commandLine))
        return *status;
    configureApplication();
    const ApplicationWindows windows;
    if (!commandLine.file.isEmpty()) {
        // Once the loop runs, so that the window is on the screen before any box it may show.
        MainWindow* window = &windows.mainWindow();
        QTimer::singleShot(0, window,
                           [window, file = commandLine.file] { window->openLogFile(file); });
    }
    return QApplication::exec();
}

int runApplication(int argc, char** argv) {
    // --help and --version answer before the application is made, so that they work where
    // there is no display. Qt's own options (-platform, -style, ...) are known only once the
    // application has taken them out, so any other command line waits for it.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine early = parseCommandLine(rawArguments);
    if (early.action == CommandLine::Action::ShowHelp ||
        early.action == CommandLine::Action::ShowVersion)
        return *answerCommandLine(early);

    QApplication application(argc, argv);
    return runProgram(QCoreApplication::arguments());
}
