#include "Startup.h"

#include "AboutBox.h"
#include "ContentsWindow.h"
#include "Fonts.h"
#include "Help.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "SearchWindow.h"

#include <QApplication>
#include <QGuiApplication>

void configureApplication() {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ＫＥＳＴＯＷ"));
    kesto::Help::setHelpFile(QStringLiteral("KESTOW.HLP"));
    kesto::installFontSubstitutions();
}

template <typename Window> std::unique_ptr<Window> ApplicationWindows::make() {
    auto window = std::make_unique<Window>();
    m_created.append(QString::fromLatin1(window->metaObject()->className()));
    return window;
}

ApplicationWindows::ApplicationWindows()
    : m_mainWindow(make<MainWindow>()), m_aboutBox(make<AboutBox>()),
      m_contentsWindow(make<ContentsWindow>()), m_messageEditor(make<MessageEditor>()),
      m_searchWindow(make<SearchWindow>()) {
    m_mainWindow->setAboutBox(m_aboutBox.get());
    m_mainWindow->setContentsWindow(m_contentsWindow.get());
    m_mainWindow->setSearchWindow(m_searchWindow.get());
    m_contentsWindow->setMessageEditor(m_messageEditor.get());
    MainWindow* main = m_mainWindow.get();
    m_searchWindow->setHeldLog([main] { return main->heldLog(); });
    QObject::connect(m_searchWindow.get(), &SearchWindow::resultActivated, main,
                     &MainWindow::showSearchResult);
    m_mainWindow->show();
}

ApplicationWindows::~ApplicationWindows() {
    m_searchWindow.reset();
    m_messageEditor.reset();
    m_contentsWindow.reset();
    m_aboutBox.reset();
    m_mainWindow.reset();
}

int runApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    configureApplication();
    const ApplicationWindows windows;
    return QApplication::exec();
}
