#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QWidget>
#include <utility>

namespace kesto {
namespace {

FileDialog::Runner& InstalledRunner() {
    static FileDialog::Runner runner;
    return runner;
}

std::optional<QString> RunModally(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.constFirst();
}

} // namespace

QStringList NameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1].isEmpty() ? QStringLiteral("*") : parts[i + 1];
        filters.append(parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

FileDialog::FileDialog(QWidget* window, const QString& name, Mode mode, const QString& filter)
    : QObject(window), Window(window), DialogMode(mode), Filters(NameFiltersOf(filter)) {
    setObjectName(name);
}

// Made at the first use: building a Qt file dialog costs more than most of a window, and a
// run may never need it.
QFileDialog& FileDialog::Dialog() {
    if (QtDialog)
        return *QtDialog;
    QtDialog = new QFileDialog(Window);
    QtDialog->setObjectName(objectName());
    // Qt's own dialog everywhere, so that it behaves the same on every desktop. A name typed
    // into the open dialog that does not exist is handed on, so that the read reports it.
    QtDialog->setFileMode(QFileDialog::AnyFile);
    if (DialogMode == Mode::Open) {
        // The open dialog's entries read as their descriptions alone.
        QtDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        QtDialog->setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        // A save replaces the file without a question, as the save commands promise.
        QtDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        QtDialog->setAcceptMode(QFileDialog::AcceptSave);
    }
    QtDialog->setNameFilters(Filters);
    return *QtDialog;
}

bool FileDialog::Execute() {
    QFileDialog& dialog = Dialog();
    dialog.selectNameFilter(Filters.value(0));
    if (!ChosenPath.isEmpty())
        dialog.selectFile(ChosenPath);
    const Runner& runner = InstalledRunner();
    const std::optional<QString> path = runner ? runner(dialog) : RunModally(dialog);
    if (!path || path->isEmpty())
        return false;
    ChosenPath = *path;
    return true;
}

void FileDialog::SetRunner(Runner runner) {
    InstalledRunner() = std::move(runner);
}

} // namespace kesto
