/*
 * Wires the main window's menu, buttons and title list to their commands and keeps the list in
 * step with the loaded log. FileOpen asks, picks a path and hands it to LoadLog, which empties the
 * title table and the list, then reads the file and scans it for titles. A selection enables
 * SpeedButton3; that button or a double click sends the selected row, together with Log, to Form1.
 * Form1 and AboutBox are globals set after this window is made, so both are tested for null before
 * use.
 */
#include "ui/Main/Main.h"

#include "log/LogIndex.h"
#include "platform/ApplicationHint.h"
#include "platform/Boxes.h"
#include "platform/Centring.h"
#include "platform/CommandGuard.h"
#include "platform/Cp932.h"
#include "platform/FileDialog.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "platform/SpeedButton.h"
#include "ui/Kestoabout/Kestoabout.h"
#include "ui/Sub_a/Sub_a.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStyledItemDelegate>

// The generated form names its parameter after the main window, as the global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_Main.h"
#pragma GCC diagnostic pop

// Does not own the window: CreateApplicationWindows sets it, DestroyApplicationWindows sets it
// back to null.
TMainForm* MainForm = nullptr;

namespace {

const QString Caption = QStringLiteral("KESTO");
const QString ReplaceQuestion =
    QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？");
const QString ExitQuestion = QStringLiteral("KESTO を終了します。\r\nよろしいですか？");
const QString CountPrefix = QStringLiteral("タイトル数 : ");
const QString Face = QStringLiteral("ＭＳ 明朝");
// Log files from the old systems come in upper case, copies made here often in lower case, so
// each pattern matches either.
const QString OpenFilter =
    QStringLiteral("ログ・ファイル|*.LOG *.log|テキスト・ファイル|*.TXT *.txt");

constexpr int ItemHeight = 12;

// Every title takes one row of the same height, whatever the face's own line spacing.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is replaced; the width still follows the text of the title.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(ItemHeight);
        return size;
    }
};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    // The form object lives only in this constructor, so its pointers are copied to the members
    // below; the widgets themselves belong to the window.
    Ui::TMainForm form;
    form.setupUi(this);
    MainMenu = form.MainMenu;
    FileOpenItem = form.FileOpenItem;
    FileExitItem = form.FileExitItem;
    HelpAboutItem = form.HelpAboutItem;
    StatusLine = form.StatusLine;
    SpeedBar = form.SpeedBar;
    SpeedButton1 = form.SpeedButton1;
    SpeedButton2 = form.SpeedButton2;
    ListBox1 = form.ListBox1;
    K1 = form.K1;
    N2 = form.N2;
    K2 = form.K2;
    K3 = form.K3;
    SpeedButton3 = form.SpeedButton3;
    GroupBox1 = form.GroupBox1;
    Label1 = form.Label1;
    OpenDialog = new kesto::FileDialog(this, QStringLiteral("OpenDialog"),
                                       kesto::FileDialog::Mode::Open, OpenFilter);

    // Pixel heights, which the layout file cannot hold.
    setFont(kesto::PixelFont(Face, 12));
    StatusLine->setFont(kesto::PixelFont(Face, 11));
    // The palette is changed as a copy and set back, so every colour but the text's stays as it
    // was.
    QPalette statusColours = StatusLine->palette();
    statusColours.setColor(QPalette::WindowText, Qt::black);
    StatusLine->setPalette(statusColours);
    // A view does not take ownership of its delegate; the list as parent is what deletes it.
    ListBox1->setItemDelegate(new FixedHeightItems(ListBox1));

    connect(FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::FileOpen);
    connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::FileExit);
    connect(HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAbout);
    connect(K1, &QAction::triggered, this, &TMainForm::K1Click);
    connect(K2, &QAction::triggered, this, &TMainForm::K2Click);
    connect(K3, &QAction::triggered, this, &TMainForm::K3Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMainForm::SpeedButton3Click);
    // The selection, not the current row: a list view makes its first row current (without
    // selecting it) when it takes the focus, and that is no choice of the user's.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TMainForm::ListBox1Click);
    connect(ListBox1, &QListWidget::doubleClicked, this, &TMainForm::ListBox1DblClick);
    kesto::CentreAtFirstShowing(*this);

    // Comes last because it uses ListBox1 and Label1, which are null until the form is set up.
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    // FormCreate is a public slot and may run again; the unique connection keeps a second run from
    // handling each hint twice.
    connect(&kesto::ApplicationHint::Instance(), &kesto::ApplicationHint::HintChanged, this,
            &TMainForm::ShowHint, Qt::UniqueConnection);
    // FileOpen asks before replacing a log only when this is 1, so the first open goes straight to
    // the dialog.
    Log.LogLoaded = 0;
    ListBox1->clear();
    Label1->setText(QString());
}

void TMainForm::ShowHint(const QString& longHint) {
    StatusLine->setText(longHint);
}

void TMainForm::FileOpen() {
    kesto::RunCommand(this, [this] {
        if (Log.LogLoaded == 1 && !kesto::CurrentBoxes().Confirm(this, ReplaceQuestion))
            return;
        // Nothing has been cleared up to here, so refusing the question or cancelling the dialog
        // leaves the shown log untouched.
        if (!OpenDialog->Execute())
            return;
        LoadLog(OpenDialog->FileName());
    });
}

void TMainForm::LoadLog(const QString& path) {
    // Both steps below report through these. Titles arrive as code page 932 bytes and notices as
    // UTF-8, so each needs its own decoding.
    const kesto::IndexCallbacks callbacks{
        [this](std::string_view displayBytes) {
            ListBox1->addItem(kesto::DecodeCp932(displayBytes));
        },
        [this](std::string_view noticeUtf8) {
            kesto::CurrentBoxes().Notice(
                this,
                QString::fromUtf8(noticeUtf8.data(), static_cast<qsizetype>(noticeUtf8.size())));
        }};

    // The old titles leave the table and the list before the new file is read; otherwise new rows
    // would be added below old ones.
    kesto::ClearTitleTable(Log);
    setWindowTitle(Caption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    ListBox1->clear();
    // The reader takes the path as bytes in the system's file name encoding, not as Qt's text.
    kesto::ReadLog(Log, QFile::encodeName(path).toStdString(), callbacks);
    const std::int16_t count = kesto::ScanTitles(Log, callbacks);
    // A file without a single title is treated as no log: the user is told, and the file's name
    // leaves the window title.
    if (count == 0) {
        callbacks.ShowNotice(kesto::NotALogNotice);
        setWindowTitle(Caption);
    } else {
        Label1->setText(CountPrefix + QString::number(count));
    }
}

void TMainForm::FileExit() {
    kesto::RunCommand(this, [this] {
        if (!kesto::CurrentBoxes().Confirm(this, ExitQuestion))
            return;
        // Reached only after a yes; the lines are released while the window and its Log still
        // exist.
        kesto::ReleaseLines(Log);
        close();
    });
}

void TMainForm::HelpAbout() {
    if (AboutBox)
        AboutBox->exec();
}

void TMainForm::K1Click() {
    kesto::RunCommand(this, [this] { kesto::Help::Contents(this); });
}

void TMainForm::K2Click() {
    kesto::RunCommand(this, [this] { kesto::Help::PartialKey(this, QString()); });
}

void TMainForm::K3Click() {
    kesto::RunCommand(this, [this] { kesto::Help::HelpOnHelp(this); });
}

void TMainForm::ListBox1Click() {
    // Nothing here disables the button again, so it can be clicked with no title selected;
    // ShowSelectedTitle handles that case.
    if (!SpeedButton3->isEnabled())
        SpeedButton3->setEnabled(true);
}

void TMainForm::ListBox1DblClick() {
    ShowSelectedTitle();
}

void TMainForm::SpeedButton3Click() {
    ShowSelectedTitle();
}

int TMainForm::SelectedPosition() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // Rows count from 0, so the first title gives 0 and -1 cannot be mistaken for a row.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TMainForm::ShowSelectedTitle() {
    const int position = SelectedPosition();
    if (position < 0 || !Form1)
        return;
    // The position is captured by value, so the command shows the title that was selected when it
    // was asked for.
    kesto::RunCommand(this, [this, position] {
        // The narrowing matches ScanTitles, which returns its count in the same 16-bit type.
        Form1->ShowTitleContents(Log, static_cast<std::int16_t>(position));
    });
}
