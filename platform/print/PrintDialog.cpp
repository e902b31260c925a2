// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrintDialog.h"

#include "CommandGuard.h"
#include "ContentFreeIconProvider.h"
#include "SaveSteps.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>
#include <cerrno>
#include <sys/stat.h>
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

// Qt's dialog opens narrower than its texts ask for where the Japanese texts are longer than
// the English ones it was laid out for ("PDF ファイルに出力", "プロパティ(R)"), and keeps its
// width when its options page is opened below. It is made as wide as its parts want, at every
// showing and whenever its layout changes, and never narrower than that.
class WholeTexts : public QObject {
public:
    explicit WholeTexts(QPrintDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog &&
            (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)) {
            const int wanted = m_dialog.sizeHint().width();
            if (m_dialog.minimumWidth() < wanted)
                m_dialog.setMinimumWidth(wanted);
            if (m_dialog.width() < wanted)
                m_dialog.resize(wanted, m_dialog.height());
        }
        return false;
    }

private:
    QPrintDialog& m_dialog;
};

// Qt's dialog tries the output file it is to print to by opening it when its print button is
// pressed: a FIFO nobody reads would block that open, and the whole program with it. So a
// name that stands for something other than a file (a FIFO, a socket, a folder) is refused
// first, with the error a save gives for a file it cannot create, and the dialog stays open
// for another name. A device (a printer port, /dev/null) is written as it is. The check goes
// between the print button and the button box, whose accepted() starts Qt's own checks.
class OutputNameCheck : public QObject {
public:
    explicit OutputNameCheck(QPrintDialog& dialog) : QObject(&dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (!print)
            return;
        QObject::disconnect(print, &QAbstractButton::clicked, buttons, nullptr);
        connect(print, &QAbstractButton::clicked, this, [&dialog, buttons] {
            const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (field && field->isEnabled() && !isFileOrDevice(field->text())) {
                const QString name = field->text();
                runCommand(&dialog, [&name] {
                    saving::throwCannotCreate(name, saving::CreateFailure::NamesThePath, EACCES);
                });
                return;
            }
            Q_EMIT buttons->accepted();
        });
    }

private:
    static bool isFileOrDevice(const QString& name) {
        struct stat status {};
        if (name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &status) != 0)
            return true; // a new file, or a failure the print itself reports
        return S_ISREG(status.st_mode) || S_ISCHR(status.st_mode);
    }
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

class ModalRun : public PrintDialogRunner {
public:
    bool run(QPrintDialog& dialog, QPrinter&) override {
        return dialog.exec() == QDialog::Accepted;
    }
};

PrintDialogRunner* installedRunner = nullptr;

} // namespace

PrintDialogRunner& currentPrintDialogRunner() {
    static ModalRun modal;
    return installedRunner ? *installedRunner : modal;
}

void setPrintDialogRunner(PrintDialogRunner* runner) {
    installedRunner = runner;
}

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
        new OutputNameCheck(*m_dialog);
        new WholeTexts(*m_dialog);
        completePathsWithoutReading(*m_dialog);
    }
    // Everything is printed, as many times as asked. Printing to a file stays hidden, except on a
    // machine without printers, where the PDF printer is the only way to print at all.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (QPrinterInfo::availablePrinters().isEmpty())
        options |= QAbstractPrintDialog::PrintToFile;
    m_dialog->setOptions(options);
    if (!currentPrintDialogRunner().run(*m_dialog, *m_printer))
        return nullptr;
    // The copies, their collation and their order stay as chosen: printing makes them.
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setFromTo(0, 0);
    return m_printer.get();
}

} // namespace kesto
