#pragma once
// The contents window: the lines of one title, saved byte-exact or printed.

#include "log/LogStore.h"
#include "platform/LineTextArea.h"
#include "platform/SpeedButton.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;
class TForm1;

namespace Ui {
class TForm1;
}

namespace kesto {
class FileDialog;

// The print dialog of the contents window, behind a seam so that tests can script the printer
// or a cancel. The real answer comes from TForm1's own PrintDialog1.
class ContentsDialogs {
public:
    virtual ~ContentsDialogs() = default;
    // The printer to print on, or nullptr when the dialog was cancelled.
    virtual QPrinter* ChoosePrinter(TForm1& form) = 0;
};

// Installs `dialogs` (not owned); nullptr restores the real dialog.
void SetContentsDialogs(ContentsDialogs* dialogs);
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

    // The real print dialog, as ContentsDialogs uses it when no test has replaced it.
    QPrinter* RunPrintDialog1();
    // The application's current printer: the one chosen last in PrintDialog1; nullptr until
    // the first print.
    QPrinter* Printer() const { return CurrentPrinter.get(); }

    kesto::LineTextArea* Memo1 = nullptr;
    kesto::FileDialog* SaveDialog1 = nullptr;
    QPrintDialog* PrintDialog1 = nullptr; // made at the first print
    QFrame* Panel2 = nullptr;
    kesto::SpeedButton* SpeedButton1 = nullptr;
    kesto::SpeedButton* SpeedButton2 = nullptr;
    kesto::SpeedButton* SpeedButton3 = nullptr;
    kesto::SpeedButton* SpeedButton4 = nullptr;

public slots:
    void SpeedButton1Click(); // back
    void SpeedButton2Click(); // save
    void SpeedButton3Click(); // message editor
    void SpeedButton4Click(); // print

private:
    std::unique_ptr<Ui::TForm1> Layout;
    std::unique_ptr<QPrinter> CurrentPrinter;
};

extern TForm1* Form1;
