#include "Startup.h"

#include "AboutBox.h"
#include "ApplicationTitle.h"
#include "ContentsWindow.h"
#include "Fonts.h"
#include "Help.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "Translations.h"

#include <QApplication>

void configureApplication() {
    // Not Qt's application display name: the window system would append that to every
    // window's caption.
    kesto::setApplicationTitle(QStringLiteral("ＫＥＳＴＯＷ"));
    kesto::Help::setHelpFile(QStringLiteral("KESTOW.HLP"));
    kesto::installFontSubstitutions();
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
    m_contentsWindow->setMessageEditor(m_messageEditor.get());
    // The application title names the program where its main window is shown minimized.
    m_mainWindow->setWindowIconText(kesto::applicationTitle());
    m_mainWindow->show();
}

ApplicationWindows::~ApplicationWindows() {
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
