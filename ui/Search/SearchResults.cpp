// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchResults.h"

#include "Cp932.h"
#include "DecodedPosition.h"
#include "FreedMemory.h"
#include "ShownName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

namespace {

// Serves hits to a table view from whole batches, without unpacking them into rows. Appending
// stores a batch together with the row number it starts at, and a lookup turns a row back into a
// batch and a place inside it. Texts and match positions are decoded on each request for data.
// Clearing hands the old batches to a background thread and starts again from row 0.
const QString NoTitle = QStringLiteral("（タイトルなし）");

} // namespace

SearchResults::SearchResults(QObject* parent) : QAbstractTableModel(parent) {
    m_releaser.setMaxThreadCount(1);
}

void SearchResults::release(std::vector<kesto::HitBatch>&& batches) {
    if (batches.empty())
        return;
    m_releaser.start([released = std::move(batches)]() mutable {
        released.clear();
        // The allocator would keep what was freed for later use; a search of millions of
        // hits leaves tens of megabytes that the next search may never need.
        kesto::giveFreedMemoryBack();
    });
}

void SearchResults::clear(const std::string& folder, const QStringList& titleTexts) {
    beginResetModel();
    // Moves the batches out, so the clear below leaves the vector in a known empty state for the
    // new search.
    release(std::move(m_batches));
    m_batches.clear();
    m_firstRows.clear();
    m_rows = 0;
    m_folder = folder;
    m_titleTexts = titleTexts;
    endResetModel();
}

void SearchResults::append(const kesto::HitBatch& hits) {
    // An empty batch would give an insertion whose last row precedes its first, and two batches
    // with the same first row.
    if (hits.empty())
        return;
    // The last row is inclusive: 3 hits added to 5 rows insert rows 5 to 7.
    beginInsertRows(QModelIndex(), m_rows, m_rows + static_cast<int>(hits.size()) - 1);
    m_batches.push_back(hits);
    m_firstRows.push_back(m_rows);
    m_rows += static_cast<int>(hits.size());
    endInsertRows();
}

kesto::SearchHitView SearchResults::hitAt(int row) const {
    // Finds the last batch starting at or before the row, which must be within 0 and m_rows - 1.
    // With first rows 0 and 5, row 4 is hit 4 of the first batch and row 5 is hit 0 of the second.
    const auto batch = std::upper_bound(m_firstRows.begin(), m_firstRows.end(), row) - 1;
    const auto index = static_cast<std::size_t>(batch - m_firstRows.begin());
    return m_batches[index].at(static_cast<std::size_t>(row - *batch));
}

SearchResult SearchResults::result(int row) const {
    if (row < 0 || row >= m_rows)
        return {};
    const kesto::SearchHitView hit = hitAt(row);
    return {std::string(hit.path), hit.titleNumber, hit.lineNumber, static_cast<int>(hit.offset),
            static_cast<int>(hit.length)};
}

QString SearchResults::shownFile(std::string_view path, std::string_view folder) {
    if (folder.empty()) {
        const std::size_t slash = path.rfind('/');
        return kesto::shownName(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    // The byte after the folder must be a slash: below "/logs", "/logs/a/b.log" becomes "a/b.log",
    // but "/logs2/b.log" stays whole. The root already ends in its slash, so only that one byte is
    // removed.
    if (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
        (folder == "/" || path[folder.size()] == '/'))
        path.remove_prefix(folder.size() + (folder == "/" ? 0 : 1));
    return kesto::shownName(path);
}

QString SearchResults::shownTitle(const kesto::SearchHitView& hit) const {
    if (hit.titleNumber <= 0)
        return NoTitle;
    // Title numbers count from 1 and the list from 0; a number past the list's end gives an empty
    // text.
    if (!m_titleTexts.isEmpty())
        return m_titleTexts.value(hit.titleNumber - 1);
    return kesto::decodeCp932(hit.titleText);
}

int SearchResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int SearchResults::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResults::data(const QModelIndex& index, int role) const {
    // hitAt() checks nothing itself, so rows past the end must stop here.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const kesto::SearchHitView hit = hitAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn:
            return shownFile(hit.path, m_folder);
        case TitleColumn:
            return shownTitle(hit);
        case LineNumberColumn:
            return static_cast<int>(hit.lineNumber);
        case LineColumn:
            return kesto::decodeCp932(hit.lineBytes);
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == FileColumn)
            return kesto::shownName(hit.path);
        if (index.column() == LineColumn)
            return kesto::decodeCp932(hit.lineBytes);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == LineNumberColumn)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case MatchStartRole:
        // Hits count bytes but the delegate marks characters: a match after one double-byte
        // character has byte offset 2 and starts at character 1.
        return static_cast<int>(kesto::decodedPosition(hit.lineBytes, hit.offset));
    case MatchEndRole:
        return static_cast<int>(kesto::decodedPosition(hit.lineBytes, hit.offset + hit.length));
    default:
        return {};
    }
}

QVariant SearchResults::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn:
        return QStringLiteral("ファイル");
    case TitleColumn:
        return QStringLiteral("タイトル");
    case LineNumberColumn:
        return QStringLiteral("行");
    case LineColumn:
        return QStringLiteral("内容");
    default:
        return {};
    }
}
