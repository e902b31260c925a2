#include "PrintDialog.h"

#include "ContentFreeIconProvider.h"

#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <utility>

namespace kesto {
namespace {

// The parts of Qt's print dialog that choose what to print: the page range with its two
// fields, the page set, the selection and the current page.
const char* const RangeChoices[] = {"printRange",       "from",          "to",
                                    "pagesRadioButton", "pagesLineEdit", "printSelection",
                                    "printCurrentPage"};

// Everything is printed, so the dialog must not offer less. Qt's dialog enables its page
// range whatever its options say (and its options only hide the group as a whole), so the
// choices are disabled each time it shows, after Qt has set up its widgets.
class RangeChoicesOff : public QObject {
public:
    explicit RangeChoicesOff(QPrintDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::Show)
            disableRangeChoices();
        return false;
    }

private:
    void disableRangeChoices() {
        for (const char* name : RangeChoices)
            for (QWidget* part : m_dialog.findChildren<QWidget*>(QString::fromLatin1(name)))
                part->setEnabled(false);
        if (auto* all = m_dialog.findChild<QWidget*>(QStringLiteral("printAll")))
            all->setProperty("checked", true);
    }

    QPrintDialog& m_dialog;
};

// The output file field completes typed paths from a file system model, which asks its icon
// provider about each path on the window thread; Qt's provider reads files to tell their type,
// and a typed /proc would block the window on /proc/kmsg. The model gets a provider that never
// reads; where the field has no such model, it gets a completer of our own that has one.
void completePathsWithoutReading(QPrintDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!field)
        return;
    QCompleter* completer = field->completer();
    auto* model = completer ? qobject_cast<QFileSystemModel*>(completer->model()) : nullptr;
    if (!model) {
        model = new QFileSystemModel(field);
        model->setRootPath(QDir::homePath());
        field->setCompleter(new QCompleter(model, field));
    }
    model->setIconProvider(&contentFreeIconProvider());
}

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
        new RangeChoicesOff(*m_dialog);
        completePathsWithoutReading(*m_dialog);
    }
    // Everything is printed, as many times as asked. Printing to a file stays hidden, except on a
    // machine without printers, where the PDF printer is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (QPrinterInfo::availablePrinters().isEmpty())
        options |= QAbstractPrintDialog::PrintToFile;
    m_dialog->setOptions(options);
    const Runner& runner = installedRunner();
    const bool accepted =
        runner ? runner(*m_dialog, *m_printer) : m_dialog->exec() == QDialog::Accepted;
    if (!accepted)
        return nullptr;
    // The copies, their collation and their order stay as chosen: printing makes them.
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setFromTo(0, 0);
    return m_printer.get();
}

void PrintDialog::setRunner(Runner runner) {
    installedRunner() = std::move(runner);
}

} // namespace kesto
