/*
 * Builds the program's windows, runs the event loop and takes the windows down again. The unique
 * pointers here own the windows, while the plain globals only point into them, so both are set and
 * cleared together. RunApplication keeps the order: application object, configuration, windows,
 * loop, teardown.
 */
#include "ui/Main/Startup.h"

#include "platform/Fonts.h"
#include "platform/Help.h"
#include "ui/Kestoabout/Kestoabout.h"
#include "ui/Main/Main.h"
#include "ui/Sub_a/Sub_a.h"
#include "ui/Sub_b/Sub_b.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>

namespace {

// Owned here for the whole run; the globals point into them.
std::unique_ptr<TMainForm> MainWindow;
std::unique_ptr<TAboutBox> AboutWindow;
std::unique_ptr<TForm1> ContentsWindow;
std::unique_ptr<TForm2> EditorWindow;
QStringList Created;

template <typename Window> Window* Create(std::unique_ptr<Window>& owner) {
    owner = std::make_unique<Window>();
    Created.append(QString::fromLatin1(owner->metaObject()->className()));
    return owner.get();
}

} // namespace

void ConfigureApplication() {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ＫＥＳＴＯＷ"));
    kesto::Help::SetHelpFile(QStringLiteral("KESTOW.HLP"));
    kesto::InstallFontSubstitutions();
}

void CreateApplicationWindows() {
    // A repeated call starts afresh instead of replacing windows one by one under live globals.
    DestroyApplicationWindows();
    Created.clear();
    MainForm = Create(MainWindow);
    AboutBox = Create(AboutWindow);
    Form1 = Create(ContentsWindow);
    Form2 = Create(EditorWindow);
    MainForm->show();
}

void DestroyApplicationWindows() {
    // Each global is cleared before its window goes, so code run by a destructor finds null, not a
    // dying window.
    Form2 = nullptr;
    EditorWindow.reset();
    Form1 = nullptr;
    ContentsWindow.reset();
    AboutBox = nullptr;
    AboutWindow.reset();
    MainForm = nullptr;
    MainWindow.reset();
}

QStringList CreatedWindows() {
    return Created;
}

int RunApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    ConfigureApplication();
    CreateApplicationWindows();
    const int exitCode = QApplication::exec();
    // The owners are statics and would outlive the local application object, which widgets must
    // not do.
    DestroyApplicationWindows();
    return exitCode;
}
