#include "Sub_a.h"

#include "log/LogIndex.h"
#include "platform/Centring.h"
#include "platform/CommandGuard.h"
#include "platform/Cp932.h"
#include "platform/FileDialog.h"
#include "platform/Fonts.h"
#include "platform/LineTextArea.h"
#include "platform/Printing.h"
#include "platform/SafeSave.h"
#include "platform/SpeedButton.h"
#include "ui/Sub_b/Sub_b.h"
#include "ui_Sub_a.h"

#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <string_view>
#include <vector>

TForm1* Form1 = nullptr;

namespace kesto {
namespace {

const QString SaveFilter =
    QStringLiteral("ユーザー指定||ログファイル|*.LOG|テキストファイル|*.TXT");

class RealDialogs : public ContentsDialogs {
public:
    QPrinter* ChoosePrinter(TForm1& form) override { return form.RunPrintDialog1(); }
};

RealDialogs TheRealDialogs;
ContentsDialogs* InstalledDialogs = nullptr;

ContentsDialogs& CurrentDialogs() {
    return InstalledDialogs ? *InstalledDialogs : TheRealDialogs;
}

} // namespace

void SetContentsDialogs(ContentsDialogs* dialogs) {
    InstalledDialogs = dialogs;
}

} // namespace kesto

TForm1::TForm1(QWidget* parent) : QDialog(parent), Layout(std::make_unique<Ui::TForm1>()) {
    Layout->setupUi(this);
    // The layout cannot name its window "Form1": uic would shadow the global of that name.
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A .ui font has only a point size; the window's font is given in pixels.
    setFont(kesto::PixelFont(QStringLiteral("System"), 13));

    Memo1 = Layout->Memo1;
    Panel2 = Layout->Panel2;
    SpeedButton1 = Layout->SpeedButton1;
    SpeedButton2 = Layout->SpeedButton2;
    SpeedButton3 = Layout->SpeedButton3;
    SpeedButton4 = Layout->SpeedButton4;

    SaveDialog1 = new kesto::FileDialog(this, QStringLiteral("SaveDialog1"),
                                        kesto::FileDialog::Mode::Save, kesto::SaveFilter);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    kesto::CentreAtFirstShowing(*this);

    Form1 = this;
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
    // The dialog refers to the printer; it goes first.
    delete PrintDialog1;
}

bool TForm1::FillTitleContents(const kesto::LogStore& store, std::int16_t position) {
    // Nothing selected, or a position past the listed titles (after another log was opened):
    // there is no title to show, and no line of the store is read.
    if (position < 0 || position >= kesto::MaxListedTitles)
        return false;
    const auto titleNumber = static_cast<std::int16_t>(position + 1);
    if (store.TitleTable[static_cast<std::size_t>(titleNumber)] == 0)
        return false;

    bool filled = false;
    kesto::RunCommand(this, [&] {
        const kesto::LineRange range = kesto::TitleExtent(store, titleNumber);
        Memo1->Clear();
        setWindowTitle(kesto::DecodeCp932(kesto::LineText(store, range.First)));
        std::vector<std::string_view> lines;
        lines.reserve(static_cast<std::size_t>(range.Last - range.First + 1));
        for (int line = range.First; line <= range.Last; ++line)
            lines.push_back(kesto::LineText(store, line));
        Memo1->AppendLines(lines);
        Memo1->moveCursor(QTextCursor::Start);
        filled = true;
    });
    return filled;
}

void TForm1::ShowTitleContents(const kesto::LogStore& store, std::int16_t position) {
    if (!FillTitleContents(store, position))
        return;
    Memo1->setFocus();
    exec();
}

QPrinter* TForm1::RunPrintDialog1() {
    // Made at the first print: a printer and its dialog cost more to make than the window.
    if (!PrintDialog1) {
        CurrentPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        PrintDialog1 = new QPrintDialog(CurrentPrinter.get(), this);
        PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    }
    // Everything is printed, once. Printing to a file stays hidden, except on a machine
    // without printers, where the PDF printer is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (QPrinterInfo::availablePrinters().isEmpty())
        options |= QAbstractPrintDialog::PrintToFile;
    PrintDialog1->setOptions(options);
    if (PrintDialog1->exec() != QDialog::Accepted)
        return nullptr;
    CurrentPrinter->setPrintRange(QPrinter::AllPages);
    CurrentPrinter->setFromTo(0, 0);
    CurrentPrinter->setCopyCount(1);
    return CurrentPrinter.get();
}

void TForm1::SpeedButton1Click() {
    Memo1->Clear();
    close();
}

void TForm1::SpeedButton2Click() {
    if (!SaveDialog1->Execute())
        return;
    kesto::RunCommand(this,
                      [&] { kesto::SaveFileSafely(SaveDialog1->FileName(), Memo1->WholeText()); });
}

void TForm1::SpeedButton3Click() {
    if (Form2)
        Form2->exec();
}

void TForm1::SpeedButton4Click() {
    QPrinter* printer = kesto::CurrentDialogs().ChoosePrinter(*this);
    if (!printer)
        return;
    // The window answers its buttons while the job runs; the back button may empty the
    // text area then, so the job prints from its own (shared, not copied) list of lines.
    const std::vector<QByteArray> lines = Memo1->Lines();
    kesto::RunCommand(this, [&] {
        printer->setDocName(QString());
        kesto::PrintLines(*printer, lines, QFont(QStringLiteral("System"), 10));
    });
}
