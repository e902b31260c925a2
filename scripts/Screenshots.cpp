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
#include "ui/Sub_a/Sub_a.h"
#include "ui/Sub_b/Sub_b.h"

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

// The entry selected in the main window's picture: a numbered message with a Japanese body.
constexpr std::int16_t ShownEntry = 13;

// Shown without its modal loop, which would wait for the user.
QWidget* AboutBoxShown(const QString&) {
    AboutBox->show();
    return AboutBox;
}

QWidget* ContentsWindowShown(const QString&) {
    if (!Form1->FillTitleContents(MainForm->Log, ShownEntry))
        return nullptr;
    Form1->show();
    return Form1;
}

QWidget* MessageEditorShown(const QString&) {
    Form2->Memo1->setPlainText(QStringLiteral("鈴木さん、こんばんは。\n\n"
                                              "「好きな詩を一つ」、楽しく読みました。\n"
                                              "冬の夜に読むなら、私は宮沢賢治を選びます。\n\n"
                                              "\t\t\t\t\t\t高橋\n"));
    Form2->show();
    return Form2;
}

const std::vector<Shot> Shots = {
    {QStringLiteral("main-window.png"), MainWindowWithSample},
    {QStringLiteral("about-box.png"), AboutBoxShown},
    {QStringLiteral("contents-window.png"), ContentsWindowShown},
    {QStringLiteral("message-editor.png"), MessageEditorShown},
};

// The print dialog answered with a PDF printer.
class PrintToPdf : public kesto::ContentsDialogs {
public:
    explicit PrintToPdf(const QString& path) : Printer(QPrinter::HighResolution) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(path);
    }
    QPrinter* ChoosePrinter(TForm1&) override { return &Printer; }

private:
    QPrinter Printer;
};

// The shown entry printed through the contents window's own print command.
bool PrintShownEntry(const QString& path) {
    PrintToPdf toPdf(path);
    kesto::SetContentsDialogs(&toPdf);
    Form1->SpeedButton4Click();
    kesto::SetContentsDialogs(nullptr);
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

    const QString pdf = output.filePath(QStringLiteral("contents-print.pdf"));
    if (boxes.Errors > 0 || !PrintShownEntry(pdf)) {
        std::fprintf(stderr, "could not print %s\n", qPrintable(pdf));
        ++failures;
    } else {
        std::printf("%s\n", qPrintable(pdf));
    }

    DestroyApplicationWindows();
    kesto::SetBoxes(nullptr);
    return failures == 0 ? 0 : 1;
}
