// Pictures of the program's windows for the README, made by the program itself: the real
// windows on Qt's offscreen platform, each grabbed into a PNG file.
//
//   kesto_screenshots OUTPUT_FOLDER SAMPLE_LOG
//
// Each shot prepares its window and names its file; add a shot to the table to add a picture.

#include "Boxes.h"
#include "FileDialog.h"
#include "aboutBox.h"
#include "MainWindow.h"
#include "Startup.h"
#include "ContentsWindow.h"
#include "MessageEditor.h"

#include "ChildWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using kesto::testing::child;

namespace {

// A box would wait for a click nobody gives: print what it says and answer OK.
class PrintedBoxes : public kesto::Boxes {
public:
    bool confirm(QWidget*, const QString& text) override {
        print("confirm", text);
        return true;
    }
    void notice(QWidget*, const QString& text) override { print("notice", text); }
    void error(QWidget*, const QString& text) override {
        print("error", text);
        ++errors;
    }
    int errors = 0;

private:
    static void print(const char* kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    }
};

struct Shot {
    QString file;
    // Brings the window into the state to show and gives it; nullptr when that failed.
    std::function<QWidget*(const QString& sampleLog)> prepare;
};

QWidget* mainWindowWithSample(const QString& sampleLog) {
    kesto::FileDialog::setRunner(
        [sampleLog](QFileDialog&) { return std::optional<QString>(sampleLog); });
    mainForm->openLog();
    kesto::FileDialog::setRunner({});
    if (child<QListWidget>(*mainForm, "titleList")->count() == 0)
        return nullptr;
    child<QListWidget>(*mainForm, "titleList")->setCurrentRow(13);
    return mainForm;
}

// The entry selected in the main window's picture: a numbered message with a Japanese body.
constexpr std::int16_t ShownEntry = 13;

// shown without its modal loop, which would wait for the user.
QWidget* aboutBoxShown(const QString&) {
    aboutBox->show();
    return aboutBox;
}

QWidget* contentsWindowShown(const QString&) {
    if (!form1->fillTitleContents(mainForm->log(), ShownEntry))
        return nullptr;
    form1->show();
    return form1;
}

QWidget* messageEditorShown(const QString&) {
    child<QPlainTextEdit>(*form2, "textArea")->setPlainText(QStringLiteral("鈴木さん、こんばんは。\n\n"
                                              "「好きな詩を一つ」、楽しく読みました。\n"
                                              "冬の夜に読むなら、私は宮沢賢治を選びます。\n\n"
                                              "\t\t\t\t\t\t高橋\n"));
    form2->show();
    return form2;
}

const std::vector<Shot> Shots = {
    {QStringLiteral("main-window.png"), mainWindowWithSample},
    {QStringLiteral("about-box.png"), aboutBoxShown},
    {QStringLiteral("contents-window.png"), contentsWindowShown},
    {QStringLiteral("message-editor.png"), messageEditorShown},
};

// The print dialog answered with a PDF printer.
class PrintToPdf : public kesto::ContentsDialogs {
public:
    explicit PrintToPdf(const QString& path) : printer(QPrinter::HighResolution) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    QPrinter* choosePrinter(ContentsWindow&) override { return &printer; }

private:
    QPrinter printer;
};

// The shown entry printed through the contents window's own print command.
bool printShownEntry(const QString& path) {
    PrintToPdf toPdf(path);
    kesto::setContentsDialogs(&toPdf);
    form1->printContents();
    kesto::setContentsDialogs(nullptr);
    return QFileInfo(path).size() > 0;
}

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
    kesto::setBoxes(&boxes);
    configureApplication();
    createApplicationWindows();

    int failures = 0;
    for (const Shot& shot : Shots) {
        QWidget* window = shot.prepare(sampleLog);
        QApplication::processEvents();
        const QString path = output.filePath(shot.file);
        if (!window || boxes.errors > 0 || !window->grab().save(path)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }

    const QString pdf = output.filePath(QStringLiteral("contents-print.pdf"));
    if (boxes.errors > 0 || !printShownEntry(pdf)) {
        std::fprintf(stderr, "could not print %s\n", qPrintable(pdf));
        ++failures;
    } else {
        std::printf("%s\n", qPrintable(pdf));
    }

    destroyApplicationWindows();
    kesto::setBoxes(nullptr);
    return failures == 0 ? 0 : 1;
}
