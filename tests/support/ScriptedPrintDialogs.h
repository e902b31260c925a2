// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A scripted answerer for the print dialog: every print goes to the PDF file `pdfPath`, or is
// cancelled when `pdfPath` is empty; each run of the dialog is counted.

#include "PrintDialog.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <functional>
#include <utility>

namespace kesto::testing {

class ScriptedPrintDialogs : public PrintDialogRunner {
public:
    ScriptedPrintDialogs() { setPrintDialogRunner(this); }
    ~ScriptedPrintDialogs() override { setPrintDialogRunner(nullptr); }
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

    QString pdfPath; // empty: the user cancels
    QPageSize pageSize{QPageSize::A4};
    int runs() const { return m_runs; }

    bool run(QPrintDialog&, QPrinter& printer) override {
        ++m_runs;
        if (pdfPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(pageSize);
        return true;
    }

private:
    int m_runs = 0;
};

// A print dialog run by a test's own function, installed while the object lives (or until
// uninstall()).
class PrintDialogScript : public PrintDialogRunner {
public:
    using Script = std::function<bool(QPrintDialog&, QPrinter&)>;
    explicit PrintDialogScript(Script script) : m_script(std::move(script)) {
        setPrintDialogRunner(this);
    }
    ~PrintDialogScript() override { uninstall(); }
    PrintDialogScript(const PrintDialogScript&) = delete;
    PrintDialogScript& operator=(const PrintDialogScript&) = delete;
    void uninstall() { setPrintDialogRunner(nullptr); }
    bool run(QPrintDialog& dialog, QPrinter& printer) override { return m_script(dialog, printer); }

private:
    Script m_script;
};

} // namespace kesto::testing
