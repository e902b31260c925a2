// The program's real start-up, ended as soon as the main window has been painted.

#include "ExitWhenPainted.h"
#include "ui/Main/Main.h"
#include "ui/Main/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ConfigureApplication();
    CreateApplicationWindows();
    ExitWhenPainted exitWhenPainted(*MainForm);
    return QApplication::exec();
}
