#include "FileDialog.h"

#include "ContentFreeIconProvider.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <utility>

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

// The columns of Qt's file list.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

// Qt's file list writes sizes and dates in the system's locale, which is English where the
// system has none ("20 Dec 2026", "12 bytes"); the program's locale writes them in Japanese.
class JapaneseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            if (files->isDir(source))
                return QIdentityProxyModel::data(index, role);
            return QLocale().formattedDataSize(files->size(source));
        case DateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Room for the longest name a log usually has and for the widest size and date, so that the
// list cuts none of them.
void widenColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    const QFontMetrics metrics = list->fontMetrics();
    const int padding = 2 * metrics.horizontalAdvance(u'0') + 12;
    const QLocale locale;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->resizeSection(NameColumn, metrics.horizontalAdvance(QStringLiteral("あ").repeated(20)));
    header->resizeSection(SizeColumn,
                          metrics.horizontalAdvance(locale.formattedDataSize(1023999)) + padding);
    header->resizeSection(TypeColumn,
                          metrics.horizontalAdvance(QStringLiteral("あ").repeated(12)) + padding);
    header->resizeSection(
        DateColumn, metrics.horizontalAdvance(locale.toString(
                        QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat)) +
                        padding);
    // The side bar names its places whole ("コンピュータ").
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        const int places = metrics.horizontalAdvance(QStringLiteral("コンピュータ")) + 48;
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < places) {
            sizes[1] += sizes[0] - places;
            sizes[0] = places;
            splitter->setSizes(sizes);
        }
    }
    // The dialog opens wide enough for all four.
    int width = 0;
    for (int column = NameColumn; column <= DateColumn; ++column)
        width += header->sectionSize(column);
    const int extra = dialog.sizeHint().width() - list->sizeHint().width();
    dialog.resize(std::max(dialog.width(), width + std::max(extra, 0) + 40), dialog.height());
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
        // The program says フォルダ everywhere, where Qt's texts say ディレクトリ; and there is
        // no type of file to choose.
        m_dialog->setWindowTitle(QStringLiteral("フォルダの選択"));
        m_dialog->setLabelText(QFileDialog::FileName, QStringLiteral("フォルダ:"));
        for (const char* name : {"fileTypeLabel", "fileTypeCombo"})
            if (auto* part = m_dialog->findChild<QWidget*>(QString::fromLatin1(name)))
                part->hide();
        prepareList(*m_dialog);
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
    prepareList(*m_dialog);
    return *m_dialog;
}

void FileDialog::prepareList(QFileDialog& dialog) {
    dialog.setProxyModel(new JapaneseFileDetails(&dialog));
    widenColumns(dialog);
}

void FileDialog::startAt(const QString& path) {
    m_chosenPath = path;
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
