// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryLogs.h"

#include "IndexCallbacks.h"
#include "ShownNames.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <utility>

namespace {

// A failure node stores its text with this already added, while a log's own failure gets it at
// each data() call, so both read alike.
const QString FailureEnd = QStringLiteral("。");

QString noticeText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// 1234567 as "1,234,567", the way sizes are written in Japanese too.
QString grouped(std::uint64_t value) {
    QString digits = QString::number(value);
    // Commas go in from the right, so an insertion never shifts a place still to come: 1234567
    // gets one at 4, then one at 1. The loop stops before 0, so 123 gets none in front.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// What marks a log as not read whole: the notices its load gave, in the order a load gives
// them.
QString cutNotice(const kesto::LibraryLog& log) {
    QStringList notices;
    if (log.linesCut)
        notices.append(noticeText(kesto::LineTableFullNotice));
    if (log.titlesCut)
        notices.append(noticeText(kesto::TitleTableFullNotice));
    // With nothing cut the list is empty and so is the text; with both cut, the two notices stand
    // side by side with a space between.
    return notices.join(QLatin1Char(' '));
}

} // namespace

// One item of the tree. Each node is owned by its parent's `children` and keeps its address when
// that vector grows, which the plain pointers in `parent`, `containers`, m_logNodes and the model
// indexes depend on.
struct LibraryLogs::Node {
    enum class Type { Top, Folder, Archive, Log, Failure };
    Type type = Type::Top;
    QString name;
    Node* parent = nullptr;
    // Stays right because children are only ever added at the end; removing or reordering them
    // would need every later row renumbered.
    int row = 0; // among its parent's children
    std::vector<std::unique_ptr<Node>> children;
    QHash<QString, Node*> containers; // child folders and archives by name
    // Also the test for being a log at all: folders, archives and failures keep -1.
    int logIndex = -1;                // of a log
    QString failure;                  // of a failure, ended
    std::string path;                 // of a failure, bytes
};

LibraryLogs::LibraryLogs(QObject* parent)
    : QAbstractItemModel(parent), m_top(std::make_unique<Node>()) {
    m_release.setMaxThreadCount(1);
}

LibraryLogs::~LibraryLogs() {
    // Releases that reset() queued are finished before the members go.
    m_release.waitForDone();
}

void LibraryLogs::reset(const std::string& root) {
    beginResetModel();
    m_root = root;
    // Trailing slashes go so that partsBelowRoot() can look for the slash right after the root:
    // "/logs//" becomes "/logs". A root of "/" keeps its one character.
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
    // The old tree and logs leave together. The shared pointer makes the callable below copyable,
    // which one holding the unique_ptr itself would not be.
    auto old = std::make_shared<std::pair<std::unique_ptr<Node>, std::vector<kesto::LibraryLog>>>(
        std::move(m_top), std::move(m_logs));
    // There must be a top node again before endResetModel(), since views then ask for rows and
    // nodeOf() answers an invalid index with it.
    m_top = std::make_unique<Node>();
    m_logs.clear();
    m_logNames.clear();
    m_modifiedYears.clear();
    m_logNodes.clear();
    endResetModel();
    // Freed on the release thread, so the caller does not wait for a large library to be torn
    // down, and only after the reset has ended, when views have dropped their indexes into the old
    // nodes. LibraryEntries looks at display texts inside these logs, so it must be cleared before
    // it reads them again.
    m_release.start([old = std::move(old)]() mutable { old.reset(); });
}

std::vector<QString> LibraryLogs::partsBelowRoot(const std::string& path) const {
    std::string_view rest = path;
    // The root is cut off only where a name ends: below "/a/logs", "/a/logs/x/y.log" gives x and
    // y.log, but "/a/logs2/y.log" keeps all its parts. A root of "/" is its own slash. A path
    // equal to the root gives no parts, and callers then show the whole path.
    if (!m_root.empty() && rest.starts_with(m_root) &&
        (rest.size() == m_root.size() || rest[m_root.size()] == '/' || m_root == "/"))
        rest.remove_prefix(m_root.size());
    std::vector<QString> parts;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Leading and doubled slashes give empty parts: "./a//b" yields just a and b.
        if (!part.empty() && part != ".")
            parts.push_back(kesto::shownPath(part));
        // Must leave here: npos + 1 wraps to 0, nothing would be removed and the loop would never
        // end.
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return parts;
}

LibraryLogs::Node* LibraryLogs::addChild(Node* parent, std::unique_ptr<Node> child) {
    const int row = static_cast<int>(parent->children.size());
    // The parent must already be in the tree, as its index is made from its own row. The new row
    // is always the last one.
    beginInsertRows(indexOfNode(parent), row, row);
    // Set before endInsertRows(), because a view may ask for the new node's index and parent from
    // within it.
    child->parent = parent;
    child->row = row;
    Node* added = child.get();
    parent->children.push_back(std::move(child));
    endInsertRows();
    return added;
}

LibraryLogs::Node* LibraryLogs::containerFor(const std::vector<QString>& folders,
                                             const QString& archive) {
    Node* node = m_top.get();
    // Goes one level down from `node`, making the level if it is not there. Folders a, b and
    // archive c.zip make three nodes the first time; a second log of that archive finds all three
    // and adds none.
    const auto step = [&](const QString& name, Node::Type type) {
        if (Node* found = node->containers.value(name)) {
            node = found;
            return;
        }
        auto made = std::make_unique<Node>();
        made->type = type;
        made->name = name;
        Node* added = addChild(node, std::move(made));
        node->containers.insert(name, added);
        node = added;
    };
    for (const QString& folder : folders)
        step(folder, Node::Type::Folder);
    // Null, not empty, means no archive; appendFailure() passes a null string.
    if (!archive.isNull())
        step(archive, Node::Type::Archive);
    return node;
}

void LibraryLogs::append(std::vector<kesto::LibraryLog>&& logs) {
    for (kesto::LibraryLog& log : logs) {
        std::vector<QString> parts = partsBelowRoot(log.source.file);
        QString leafName;
        QString archive;
        // For a log inside an archive the file is the archive and the member is the leaf: a/b.zip
        // with member c.log becomes a, b.zip, c.log. A plain a/c.log becomes a, c.log.
        if (log.source.member) {
            archive = parts.empty() ? kesto::shownPath(log.source.file) : parts.back();
            leafName = kesto::shownMemberName(*log.source.member);
        } else {
            leafName = parts.empty() ? kesto::shownPath(log.source.file) : parts.back();
        }
        // The last part has become the archive or the leaf; what remains are the folders.
        if (!parts.empty())
            parts.pop_back();
        Node* container = containerFor(parts, archive);

        // Taken before m_logs grows, so it is the place this log is about to get. The names,
        // years, logs and nodes each gain one element per log and must stay in step.
        const int logIndex = logCount();
        // Name and year are read before the log is moved away. The year, in local time, is what
        // LibraryEntries uses for dates written without one.
        m_logNames.push_back(kesto::shownLogName(log.source));
        m_modifiedYears.push_back(QDateTime::fromSecsSinceEpoch(log.modified).date().year());
        m_logs.push_back(std::move(log));
        auto leaf = std::make_unique<Node>();
        leaf->type = Node::Type::Log;
        leaf->name = leafName;
        leaf->logIndex = logIndex;
        // The node is listed only once its log is in place: the view may ask for its data at once.
        m_logNodes.push_back(leaf.get());
        addChild(container, std::move(leaf));
    }
}

void LibraryLogs::appendFailure(const std::string& path, const QString& errorText) {
    std::vector<QString> parts = partsBelowRoot(path);
    QString name = parts.empty() ? kesto::shownPath(path) : parts.back();
    if (!parts.empty())
        parts.pop_back();
    Node* container = containerFor(parts, QString());
    // No log stands behind this leaf: its logIndex stays -1, so the numbering of logs is untouched
    // and collectLogs() marks nothing for it.
    auto leaf = std::make_unique<Node>();
    leaf->type = Node::Type::Failure;
    leaf->name = name;
    leaf->failure = errorText + FailureEnd;
    leaf->path = path;
    addChild(container, std::move(leaf));
}

const QIcon& LibraryLogs::icon(QStyle::StandardPixmap kind) const {
    // The style makes a new icon at every call, its pictures read from their files again; a
    // painting of the pane asks for one a row.
    auto known = m_icons.find(kind);
    if (known == m_icons.end())
        known = m_icons.emplace(kind, QApplication::style()->standardIcon(kind)).first;
    return known->second;
}

void LibraryLogs::collectLogs(const QModelIndex& index, std::vector<bool>& logs) const {
    // Walks the whole subtree with a list of its own instead of recursion; an invalid index starts
    // at the top and so marks every log. `logs` must already have a place for each log, and marks
    // set earlier stay, so several selections can be gathered into one vector.
    std::vector<const Node*> pending{nodeOf(index)};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->logIndex >= 0)
            logs[static_cast<std::size_t>(node->logIndex)] = true;
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
}

QModelIndex LibraryLogs::indexOfLog(int logIndex) const {
    if (logIndex < 0 || logIndex >= logCount())
        return {};
    return indexOfNode(m_logNodes[static_cast<std::size_t>(logIndex)]);
}

int LibraryLogs::logAt(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->logIndex : -1;
}

LibraryLogs::Node* LibraryLogs::nodeOf(const QModelIndex& index) const {
    // Each valid index carries its node's address, put there by createIndex(); the invalid index
    // stands for the top.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex LibraryLogs::indexOfNode(const Node* node, int column) const {
    // The top has no index of its own, so nodes directly below it have an invalid parent, as Qt
    // expects of top-level rows.
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row, column, const_cast<Node*>(node));
}

QModelIndex LibraryLogs::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (row < 0 || row >= static_cast<int>(node->children.size()) || column < 0 ||
        column >= ColumnCount)
        return {};
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex LibraryLogs::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return indexOfNode(nodeOf(child)->parent);
}

int LibraryLogs::rowCount(const QModelIndex& parent) const {
    // Children hang on the first column only, which matches parent() giving indexes in column 0.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(nodeOf(parent)->children.size());
}

int LibraryLogs::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant LibraryLogs::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    const int column = index.column();
    const kesto::LibraryLog* log =
        node->logIndex >= 0 ? &m_logs[static_cast<std::size_t>(node->logIndex)] : nullptr;
    // Counts are shown only for a log without a failure; size and modification time are shown
    // either way.
    const bool read = log && !log->failure;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return node->name;
        case SizeColumn:
            return log ? grouped(log->bytes) : QVariant();
        case ModifiedColumn:
            return log ? QDateTime::fromSecsSinceEpoch(log->modified)
                             .toString(QStringLiteral("yyyy/MM/dd HH:mm"))
                       : QVariant();
        case LinesColumn:
            return read ? QVariant(log->lines) : QVariant();
        case TitlesColumn:
            return read ? QVariant(log->titles) : QVariant();
        case SessionsColumn:
            return read ? QVariant(log->sessions) : QVariant();
        case NoteColumn:
            if (node->type == Node::Type::Failure)
                return node->failure;
            if (log && log->failure)
                return QString::fromStdString(*log->failure) + FailureEnd;
            return log ? cutNotice(*log) : QVariant();
        }
        return {};
    case Qt::ToolTipRole:
        // The most serious text wins: a failure, then the cut notices, both over any column. The
        // full path appears over the name alone.
        if (node->type == Node::Type::Failure)
            return node->failure;
        if (log && log->failure)
            return QString::fromStdString(*log->failure) + FailureEnd;
        if (log && (log->linesCut || log->titlesCut))
            return cutNotice(*log);
        if (log && column == NameColumn)
            return kesto::shownLogPath(log->source);
        return {};
    case Qt::DecorationRole:
        if (column != NameColumn)
            return {};
        switch (node->type) {
        case Node::Type::Folder:
            return icon(QStyle::SP_DirIcon);
        case Node::Type::Archive:
            return icon(QStyle::SP_DriveHDIcon);
        case Node::Type::Failure:
            return icon(QStyle::SP_MessageBoxCritical);
        case Node::Type::Log:
            // `log` is not null here, since append() gives every node of this type its logIndex. A
            // failure comes before a cut, as in the tooltip.
            if (log->failure)
                return icon(QStyle::SP_MessageBoxCritical);
            if (log->linesCut || log->titlesCut)
                return icon(QStyle::SP_MessageBoxWarning);
            return icon(QStyle::SP_FileIcon);
        case Node::Type::Top:
            return {};
        }
        return {};
    case Qt::ForegroundRole:
        if (node->type == Node::Type::Failure || (log && log->failure))
            return QBrush(QColor(0xa0, 0, 0));
        return {};
    case Qt::TextAlignmentRole:
        // Depends on the enum's order: the numeric columns run from SizeColumn to SessionsColumn,
        // with the modification time among them left out.
        if (column >= SizeColumn && column <= SessionsColumn && column != ModifiedColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant LibraryLogs::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("名前");
    case SizeColumn:
        return QStringLiteral("サイズ");
    case ModifiedColumn:
        return QStringLiteral("更新日時");
    case LinesColumn:
        return QStringLiteral("行数");
    case TitlesColumn:
        return QStringLiteral("タイトル数");
    case SessionsColumn:
        return QStringLiteral("セッション数");
    case NoteColumn:
        return QStringLiteral("備考");
    }
    return {};
}
