// The program's real start-up, ended as soon as the main window is shown.

#include "ui/Main/Startup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ConfigureApplication();
    CreateApplicationWindows();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    const int exitCode = QApplication::exec();
    DestroyApplicationWindows();
    return exitCode;
}
