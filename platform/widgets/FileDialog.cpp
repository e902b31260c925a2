// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileDialog.h"

#include "ContentFreeIconProvider.h"
#include "ShownName.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringDecoder>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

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

bool isUtf8(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder decodes when its result is taken as a string, and only then knows of errors.
    const QString decoded =
        utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A file whose name is not UTF-8, as the open dialog lists it.
struct ByteNamedFile {
    std::string name; // bytes
    QString shown;
};

// The regular files of `folder` (bytes) whose names Qt cannot list, by their shown names. A
// shown name that another entry of the folder also reads as is written with its bytes
// escaped, so that every name listed leads back to one file.
std::vector<ByteNamedFile> byteNamedFiles(const std::string& folder) {
    std::vector<ByteNamedFile> files;
    std::vector<QString> utf8Names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return files;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (isUtf8(name)) {
            utf8Names.push_back(QString::fromStdString(name));
            continue;
        }
        if (isRegularFile(folder + '/' + name))
            files.push_back({name, shownName(name)});
    }
    for (ByteNamedFile& file : files) {
        int readAlike = 0;
        for (const ByteNamedFile& other : files)
            readAlike += other.shown == file.shown ? 1 : 0;
        for (const QString& utf8 : utf8Names)
            readAlike += utf8 == file.shown ? 1 : 0;
        if (readAlike > 1)
            file.shown = escapedName(file.name);
    }
    std::sort(files.begin(), files.end(),
              [](const ByteNamedFile& a, const ByteNamedFile& b) { return a.shown < b.shown; });
    return files;
}

// The patterns of a "name (pattern pattern)" filter entry.
QList<QRegularExpression> patternsOf(const QString& filterEntry) {
    const qsizetype open = filterEntry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filterEntry.lastIndexOf(QLatin1Char(')'));
    QList<QRegularExpression> patterns;
    if (open < 0 || close < open)
        return {QRegularExpression::fromWildcard(u"*", Qt::CaseSensitive)};
    for (const QString& pattern :
         filterEntry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        patterns.append(QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive));
    return patterns;
}

// Below Qt's own list, the files of the folder shown whose names are not UTF-8 (the names old
// Japanese disks wrote in code page 932), which Qt's list leaves out. Choosing one writes its
// shown name into the name field, and the path the dialog returns maps back to the file
// through pathBytesOf. Hidden while the folder has none.
class ByteNamedFiles : public QWidget {
public:
    explicit ByteNamedFiles(QFileDialog& dialog) : QWidget(&dialog), m_dialog(dialog) {
        setObjectName(QStringLiteral("byteNamedFiles"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("UTF-8 以外の名前のファイル:"), this);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("byteNamedFileList"));
        m_list->setMaximumHeight(m_list->fontMetrics().height() * 5);
        label->setBuddy(m_list);
        layout->addWidget(label);
        layout->addWidget(m_list);
        connect(m_list, &QListWidget::itemClicked, this, &ByteNamedFiles::choose);
        connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
            choose(item);
            static_cast<QDialog&>(m_dialog).accept(); // QFileDialog's own, by its override
        });
        connect(&dialog, &QFileDialog::directoryEntered, this, &ByteNamedFiles::refresh);
        connect(&dialog, &QFileDialog::filterSelected, this, &ByteNamedFiles::refresh);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(this, grid->rowCount(), 0, 1, grid->columnCount());
        hide();
    }

    void refresh() {
        m_list->clear();
        const std::string folder =
            QFile::encodeName(m_dialog.directory().absolutePath()).toStdString();
        const QList<QRegularExpression> patterns = patternsOf(m_dialog.selectedNameFilter());
        for (const ByteNamedFile& file : byteNamedFiles(folder)) {
            bool matches = false;
            for (const QRegularExpression& pattern : patterns)
                matches = matches || pattern.match(file.shown).hasMatch();
            if (matches)
                m_list->addItem(file.shown);
        }
        setVisible(m_list->count() > 0);
    }

private:
    void choose(QListWidgetItem* item) {
        if (auto* name = m_dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(item->text());
    }

    QFileDialog& m_dialog;
    QListWidget* m_list;
};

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

std::string pathBytesOf(const QString& chosen) {
    const std::string asText = QFile::encodeName(chosen).toStdString();
    if (chosen.isEmpty() || exists(asText))
        return asText;
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString name = chosen.mid(slash + 1);
    const std::string folder =
        slash < 0 ? std::string(".")
                  : QFile::encodeName(chosen.left(std::max<qsizetype>(slash, 1))).toStdString();
    const std::string prefix =
        slash < 0 ? std::string()
                  : asText.substr(0, asText.size() - QFile::encodeName(name).size());
    for (const ByteNamedFile& file : byteNamedFiles(folder))
        if (file.shown == name)
            return prefix + file.name;
    // A name typed with its bytes escaped, as the list shows a name that reads like another.
    if (const std::optional<std::string> bytes = unescapedName(name)) {
        if (exists(prefix + *bytes))
            return prefix + *bytes;
    }
    return asText;
}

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
        new ByteNamedFiles(*m_dialog);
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
    if (auto* byteNamed = shown.findChild<ByteNamedFiles*>(QStringLiteral("byteNamedFiles")))
        byteNamed->refresh();
    const std::optional<QString> path = currentFileDialogRunner().run(shown);
    closeCompletionLists(shown);
    if (!path || path->isEmpty())
        return false;
    m_chosenPath = *path;
    m_chosenBytes = pathBytesOf(*path);
    return true;
}

} // namespace kesto
