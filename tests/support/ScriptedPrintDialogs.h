#pragma once
// A scripted answerer for the print dialog: every print goes to the PDF file `pdfPath`, or is
// cancelled when `pdfPath` is empty; each run of the dialog is counted.

#include "PrintDialog.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

namespace kesto::testing {

class ScriptedPrintDialogs {
public:
    ScriptedPrintDialogs() {
        PrintDialog::setRunner([this](QPrintDialog&, QPrinter& printer) {
            ++m_runs;
            if (pdfPath.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
            printer.setPageSize(pageSize);
            return true;
        });
    }
    ~ScriptedPrintDialogs() { PrintDialog::setRunner({}); }
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

    QString pdfPath; // empty: the user cancels
    QPageSize pageSize{QPageSize::A4};
    int runs() const { return m_runs; }

private:
    int m_runs = 0;
};

} // namespace kesto::testing
