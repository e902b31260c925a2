// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures of the program's windows for the README, made by the program itself: the real
// windows on Qt's offscreen platform, each grabbed into a PNG file.
//
//   kesto_screenshots OUTPUT_FOLDER SAMPLE_LOG
//
// Each shot prepares its window and names its file; add a shot to the table to add a picture.
//
//   kesto_screenshots --search-window FOLDER TEXT
//
// shows the search window on the display in force (a real window system, so that the window
// manager's frame is in the picture), with the hits of TEXT in the logs below FOLDER, prints
// "ready" once they are listed and stays until it is ended; scripts/search-screenshot.sh
// takes the picture.

#include "AboutBox.h"
#include "Boxes.h"
#include "ContentsWindow.h"
#include "FileDialog.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "PrintDialog.h"
#include "SearchWindow.h"
#include "Startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A box would wait for a click nobody gives: print what it says and answer OK.
struct PrintedBoxes : kesto::Boxes {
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
    std::function<QWidget*(const ApplicationWindows& windows, const QString& sampleLog)> prepare;
};

// The open dialog answered with the sample log.
struct SampleChosen : kesto::FileDialogRunner {
    explicit SampleChosen(const QString& chosen) : path(chosen) {}
    std::optional<QString> run(QFileDialog&) override { return path; }
    QString path;
};

QWidget* mainWindowWithSample(const ApplicationWindows& windows, const QString& sampleLog) {
    SampleChosen dialogs(sampleLog);
    kesto::setFileDialogRunner(&dialogs);
    MainWindow& window = windows.mainWindow();
    window.openLog();
    kesto::setFileDialogRunner(nullptr);
    auto* titleList = window.findChild<QListWidget*>(QStringLiteral("titleList"));
    if (!titleList || titleList->count() == 0)
        return nullptr;
    titleList->setCurrentRow(13);
    return &window;
}

// The entry selected in the main window's picture: a numbered message with a Japanese body.
constexpr std::int16_t ShownEntry = 13;

// Shown without its modal loop, which would wait for the user.
QWidget* aboutBoxShown(const ApplicationWindows& windows, const QString&) {
    windows.aboutBox().show();
    return &windows.aboutBox();
}

QWidget* contentsWindowShown(const ApplicationWindows& windows, const QString&) {
    ContentsWindow& window = windows.contentsWindow();
    if (!window.fillTitleContents(windows.mainWindow().log(), ShownEntry))
        return nullptr;
    window.show();
    return &window;
}

QWidget* messageEditorShown(const ApplicationWindows& windows, const QString&) {
    MessageEditor& editor = windows.messageEditor();
    auto* textArea = editor.findChild<QPlainTextEdit*>(QStringLiteral("textArea"));
    if (!textArea)
        return nullptr;
    textArea->setPlainText(QStringLiteral("鈴木さん、こんばんは。\n\n"
                                          "「好きな詩を一つ」、楽しく読みました。\n"
                                          "冬の夜に読むなら、私は宮沢賢治を選びます。\n\n"
                                          "\t\t\t\t\t\t高橋\n"));
    editor.show();
    return &editor;
}

const std::vector<Shot> Shots = {
    {QStringLiteral("main-window.png"), mainWindowWithSample},
    {QStringLiteral("about-box.png"), aboutBoxShown},
    {QStringLiteral("contents-window.png"), contentsWindowShown},
    {QStringLiteral("message-editor.png"), messageEditorShown},
};

// The shown entry printed through the contents window's own print command, the print dialog
// answered with a PDF file.
struct PrintedToPdf : kesto::PrintDialogRunner {
    explicit PrintedToPdf(const QString& pdf) : path(pdf) {}
    bool run(QPrintDialog&, QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
    QString path;
};

bool printShownEntry(const ApplicationWindows& windows, const QString& path) {
    PrintedToPdf dialogs(path);
    kesto::setPrintDialogRunner(&dialogs);
    windows.contentsWindow().printContents();
    kesto::setPrintDialogRunner(nullptr);
    return QFileInfo(path).size() > 0;
}

// The search window over the main window, as a user sees it after a folder search.
int showSearchWindow(const QString& folder, const QString& text) {
    configureApplication();
    const ApplicationWindows windows;
    SearchWindow& window = windows.searchWindow();
    window.openFor(SearchWindow::Scope::Folder);
    window.findChild<QLineEdit*>(QStringLiteral("folderPath"))->setText(folder);
    window.findChild<QLineEdit*>(QStringLiteral("searchText"))->setText(text);
    window.findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    while (window.isSearching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("resultList"));
    list->setFocus();
    list->setCurrentIndex(window.results().index(2, 0));
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    const bool searchWindow = argc == 4 && std::string_view(argv[1]) == "--search-window";
    if (!searchWindow)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (searchWindow)
        return showSearchWindow(arguments[2], arguments[3]);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kesto_screenshots OUTPUT_FOLDER SAMPLE_LOG\n");
        return 2;
    }
    const QDir output(arguments[1]);
    const QString sampleLog = QDir::current().absoluteFilePath(arguments[2]);

    PrintedBoxes boxes;
    kesto::setBoxes(&boxes);
    configureApplication();
    const ApplicationWindows windows;

    int failures = 0;
    for (const Shot& shot : Shots) {
        QWidget* window = shot.prepare(windows, sampleLog);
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
    if (boxes.errors > 0 || !printShownEntry(windows, pdf)) {
        std::fprintf(stderr, "could not print %s\n", qPrintable(pdf));
        ++failures;
    } else {
        std::printf("%s\n", qPrintable(pdf));
    }

    kesto::setBoxes(nullptr);
    return failures == 0 ? 0 : 1;
}
