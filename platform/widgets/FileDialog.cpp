#include "FileDialog.h"

#include "ContentFreeIconProvider.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QWidget>

namespace kesto {
namespace {

class ModalRun : public FileDialogRunner {
public:
    std::optional<QString> run(QFileDialog& dialog) override {
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.constFirst();
    }
};

FileDialogRunner* installedRunner = nullptr;

// Enter in the file name field closes the dialog while its completion list is still up, and
// that list is a window of its own: left on screen, it would take the user's next click.
void closeCompletionLists(QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup() && completer->popup()->isVisible())
            completer->popup()->hide();
}

// Qt's icon provider reads a file to tell its type, on the window thread: a path typed into
// the name field (/proc/kmsg, say) would block the window. Set once Qt's own widgets exist,
// which the options make.
void readNoFilesForIcons(QFileDialog& dialog) {
    dialog.setIconProvider(&contentFreeIconProvider());
}

} // namespace

FileDialogRunner& currentFileDialogRunner() {
    static ModalRun modal;
    return installedRunner ? *installedRunner : modal;
}

void setFileDialogRunner(FileDialogRunner* runner) {
    installedRunner = runner;
}

QStringList nameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1].isEmpty() ? QStringLiteral("*") : parts[i + 1];
        filters.append(parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

FileDialog::FileDialog(QWidget* window, const QString& name, Mode mode, const QString& filter)
    : QObject(window), m_window(window), m_mode(mode), m_filters(nameFiltersOf(filter)) {
    setObjectName(name);
}

// Made at the first use: building a Qt file dialog costs more than most of a window, and a
// run may never need it.
QFileDialog& FileDialog::dialog() {
    if (m_dialog)
        return *m_dialog;
    m_dialog = new QFileDialog(m_window);
    m_dialog->setObjectName(objectName());
    if (m_mode == Mode::Folder) {
        // Only folders can be chosen here, and only ones that exist.
        m_dialog->setFileMode(QFileDialog::Directory);
        m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        readNoFilesForIcons(*m_dialog);
        return *m_dialog;
    }
    // Qt's own dialog everywhere, so that it behaves the same on every desktop. A name typed
    // into the open dialog that does not exist is handed on, so that the read reports it.
    m_dialog->setFileMode(QFileDialog::AnyFile);
    if (m_mode == Mode::Open) {
        // The open dialog's entries read as their descriptions alone.
        m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        // A save replaces the file without a question, as the save commands promise.
        m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    }
    m_dialog->setNameFilters(m_filters);
    readNoFilesForIcons(*m_dialog);
    return *m_dialog;
}

bool FileDialog::execute() {
    QFileDialog& shown = dialog();
    if (!m_filters.isEmpty())
        shown.selectNameFilter(m_filters.constFirst());
    if (!m_chosenPath.isEmpty()) {
        if (m_mode == Mode::Folder)
            shown.setDirectory(m_chosenPath);
        else
            shown.selectFile(m_chosenPath);
    }
    const std::optional<QString> path = currentFileDialogRunner().run(shown);
    closeCompletionLists(shown);
    if (!path || path->isEmpty())
        return false;
    m_chosenPath = *path;
    return true;
}

} // namespace kesto
