#pragma once
// The contents window: the lines of one title, saved byte-exact or printed.

#include "log/LogStore.h"
#include "platform/LineTextArea.h"
#include "platform/SpeedButton.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QFileDialog;
class QFrame;
class QPrintDialog;
class TForm1;

namespace Ui {
class TForm1;
}

namespace kesto {

// The two dialogs of the contents window, behind one seam so that tests can script the chosen
// path, the printer or a cancel. The real answers come from TForm1's own SaveDialog1 and
// PrintDialog1.
class ContentsDialogs {
public:
    virtual ~ContentsDialogs() = default;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> ChooseSavePath(TForm1& form) = 0;
    // The printer to print on, or nullptr when the dialog was cancelled.
    virtual QPrinter* ChoosePrinter(TForm1& form) = 0;
};

// Installs `dialogs` (not owned); nullptr restores the real dialogs.
void SetContentsDialogs(ContentsDialogs* dialogs);

// "name|pattern|name|pattern..." as the save dialog's name filters; an empty pattern lists
// every file.
QStringList NameFiltersOf(const QString& filter);
} // namespace kesto

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Fills the window with the title at list position `position` (0-based) of `store` and
    // shows it modally; returns when the window has been closed.
    void ShowTitleContents(const kesto::LogStore& store, std::int16_t position);
    // The filling half of ShowTitleContents: true when the window holds the title and may be
    // shown. False for a position that names no listed title (nothing is read then) and when
    // the text area refused a line (reported in the error box).
    bool FillTitleContents(const kesto::LogStore& store, std::int16_t position);

    // The real dialogs, as ContentsDialogs uses them when no test has replaced them.
    std::optional<QString> RunSaveDialog1();
    QPrinter* RunPrintDialog1();

    kesto::LineTextArea* Memo1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;
    QFrame* Panel2 = nullptr;
    kesto::SpeedButton* SpeedButton1 = nullptr;
    kesto::SpeedButton* SpeedButton2 = nullptr;
    kesto::SpeedButton* SpeedButton3 = nullptr;
    kesto::SpeedButton* SpeedButton4 = nullptr;

    // The application's current printer: the one chosen last in PrintDialog1.
    QPrinter Printer;

public slots:
    void SpeedButton1Click(); // back
    void SpeedButton2Click(); // save
    void SpeedButton3Click(); // message editor
    void SpeedButton4Click(); // print

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CentreOnScreen();

    std::unique_ptr<Ui::TForm1> Layout;
    QString LastSavePath;
    bool ShownBefore = false;
};

extern TForm1* Form1;
