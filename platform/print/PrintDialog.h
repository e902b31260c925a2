// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's print dialog and the printer it sets up: made at the first print, since a
// printer and its dialog cost more to make than a window, and kept for the run so that the
// next print starts from the printer chosen last.

#include <QObject>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace kesto {

// What runs the prepared print dialog. The real one shows it modally; tests install a
// scripted one, as they do for the message boxes.
class PrintDialogRunner {
public:
    virtual ~PrintDialogRunner() = default;
    // True when the user chose to print. A scripted runner may set the printer up (to print
    // to a PDF file, say).
    virtual bool run(QPrintDialog& dialog, QPrinter& printer) = 0;
};

// The runner in force: the real modal run unless a test installed another. One for the
// process, as the boxes are: a test answers every window's print dialog at once.
PrintDialogRunner& currentPrintDialogRunner();
// Installs `runner` (not owned) for every print dialog; nullptr restores the real modal run.
void setPrintDialogRunner(PrintDialogRunner* runner);

class PrintDialog : public QObject {
    Q_OBJECT
public:
    // A child of `window`, named `name` (and so is the dialog it makes).
    PrintDialog(QWidget* window, const QString& name);
    ~PrintDialog() override;

    // Shows the dialog through the runner in force; the printer to print everything on (with the
    // copies and the order the user chose), or nullptr when cancelled.
    QPrinter* execute();
    // The printer chosen last; nullptr until the first print.
    QPrinter* printer() const { return m_printer.get(); }

private:
    QWidget* m_window;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_dialog = nullptr; // a child of the window, made with the printer
};

} // namespace kesto
