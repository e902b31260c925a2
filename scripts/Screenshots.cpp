// Pictures of the program's windows for the README, made by the program itself: the real
// windows on Qt's offscreen platform, each grabbed into a PNG file.
//
//   kesto_screenshots OUTPUT_FOLDER SAMPLE_LOG
//
// Each shot prepares its window and names its file; add a shot to the table to add a picture.

#include "platform/Boxes.h"
#include "platform/FileDialog.h"
#include "ui/Kestoabout/Kestoabout.h"
#include "ui/Main/Main.h"
#include "ui/Main/Startup.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A box would wait for a click nobody gives: print what it says and answer OK.
class PrintedBoxes : public kesto::Boxes {
public:
    bool Confirm(QWidget*, const QString& text) override {
        Print("confirm", text);
        return true;
    }
    void Notice(QWidget*, const QString& text) override { Print("notice", text); }
    void Error(QWidget*, const QString& text) override {
        Print("error", text);
        ++Errors;
    }
    int Errors = 0;

private:
    static void Print(const char* kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    }
};

struct Shot {
    QString File;
    // Brings the window into the state to show and gives it; nullptr when that failed.
    std::function<QWidget*(const QString& sampleLog)> Prepare;
};

QWidget* MainWindowWithSample(const QString& sampleLog) {
    kesto::FileDialog::SetRunner(
        [sampleLog](QFileDialog&) { return std::optional<QString>(sampleLog); });
    MainForm->FileOpen();
    kesto::FileDialog::SetRunner({});
    if (MainForm->ListBox1->count() == 0)
        return nullptr;
    MainForm->ListBox1->setCurrentRow(13);
    return MainForm;
}

// Shown without its modal loop, which would wait for the user.
QWidget* AboutBoxShown(const QString&) {
    AboutBox->show();
    return AboutBox;
}

const std::vector<Shot> Shots = {
    {QStringLiteral("main-window.png"), MainWindowWithSample},
    {QStringLiteral("about-box.png"), AboutBoxShown},
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kesto_screenshots OUTPUT_FOLDER SAMPLE_LOG\n");
        return 2;
    }
    const QDir output(arguments[1]);
    const QString sampleLog = QDir::current().absoluteFilePath(arguments[2]);

    PrintedBoxes boxes;
    kesto::SetBoxes(&boxes);
    ConfigureApplication();
    CreateApplicationWindows();

    int failures = 0;
    for (const Shot& shot : Shots) {
        QWidget* window = shot.Prepare(sampleLog);
        QApplication::processEvents();
        const QString path = output.filePath(shot.File);
        if (!window || boxes.Errors > 0 || !window->grab().save(path)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }

    DestroyApplicationWindows();
    kesto::SetBoxes(nullptr);
    return failures == 0 ? 0 : 1;
}
