#include "PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <utility>

namespace kesto {
namespace {

PrintDialog::Runner& installedRunner() {
    static PrintDialog::Runner runner;
    return runner;
}

} // namespace

PrintDialog::PrintDialog(QWidget* window, const QString& name) : QObject(window), m_window(window) {
    setObjectName(name);
}

PrintDialog::~PrintDialog() {
    // The dialog refers to the printer; it goes first.
    delete m_dialog;
}

QPrinter* PrintDialog::execute() {
    if (!m_dialog) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_dialog = new QPrintDialog(m_printer.get(), m_window);
        m_dialog->setObjectName(objectName());
    }
    // Everything is printed, once. Printing to a file stays hidden, except on a machine
    // without printers, where the PDF printer is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (QPrinterInfo::availablePrinters().isEmpty())
        options |= QAbstractPrintDialog::PrintToFile;
    m_dialog->setOptions(options);
    const Runner& runner = installedRunner();
    const bool accepted =
        runner ? runner(*m_dialog, *m_printer) : m_dialog->exec() == QDialog::Accepted;
    if (!accepted)
        return nullptr;
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setFromTo(0, 0);
    m_printer->setCopyCount(1);
    return m_printer.get();
}

void PrintDialog::setRunner(Runner runner) {
    installedRunner() = std::move(runner);
}

} // namespace kesto
