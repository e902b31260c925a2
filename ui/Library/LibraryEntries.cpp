// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryEntries.h"

#include "Cp932.h"
#include "FoldedMatcher.h"
#include "LibraryLogs.h"
#include "LineMatcher.h"
#include "ShownNames.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <numeric>
#include <string_view>
#include <type_traits>
#include <utility>

// The entries' texts are looked at where they lie. A log's entries stay where they are when
// the list of logs grows, as long as a log moves without copying its entries.
static_assert(std::is_nothrow_move_constructible_v<kesto::LibraryLog>);

namespace {

constexpr std::uint32_t NoDate = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t ResetAboveRows = 1000;

// A display text for sorting: its first sixteen bytes as two numbers (a shorter text padded
// with zero bytes, which no text holds), then the whole text where those are alike.
using TextHead = std::pair<std::uint64_t, std::uint64_t>;
struct TextKey {
    TextHead head;
    std::string_view text;
    std::strong_ordering operator<=>(const TextKey& other) const {
        if (head != other.head)
            return head <=> other.head;
        return text.compare(other.text) <=> 0;
    }
};

int lineCount(const kesto::LibraryEntry& entry) {
    return entry.lines.empty() ? 0 : entry.lines.last - entry.lines.first + 1;
}

} // namespace

LibraryEntries::TextFilter LibraryEntries::TextFilter::fromText(const QString& text, bool folded) {
    TextFilter filter;
    kesto::MatcherOrProblem made = kesto::makeLineMatcher(text, folded);
    if (!made.matcher) {
        filter.problem = made.problem;
        return filter;
    }
    if (!folded) {
        filter.exact = std::move(made.matcher);
        const std::string bytes = kesto::encodeCp932(text).bytes.toStdString();
        if (EntryBytes::canFind(bytes))
            filter.exactPattern.emplace(bytes);
        return filter;
    }
    // The text the search accepted is one code page 932 holds.
    const kesto::FoldedMatcher matcher(kesto::encodeCp932(text).bytes.toStdString());
    const QString& pattern = matcher.foldedPattern();
    filter.foldedPattern.emplace(reinterpret_cast<const char16_t*>(pattern.utf16()),
                                 static_cast<std::size_t>(pattern.size()));
    return filter;
}

namespace {
enum PreparedPiece : std::size_t { FoldedPiece, JoinedPiece, PieceCount };
} // namespace

std::vector<std::string>
LibraryEntries::prepareTexts(const std::vector<kesto::LibraryEntry>& entries) {
    std::vector<std::string> pieces(PieceCount);
    pieces[FoldedPiece] = FoldedTexts::foldEntries(entries);
    pieces[JoinedPiece] = EntryBytes::joinTexts(entries);
    return pieces;
}

LibraryEntries::LibraryEntries(LibraryLogs& logs, QObject* parent)
    : QAbstractTableModel(parent), m_logs(logs) {}

LibraryEntries::~LibraryEntries() = default;

void LibraryEntries::clear() {
    beginResetModel();
    m_refs.clear();
    m_texts.clear();
    m_folded.clear();
    m_bytes.clear();
    m_hits.clear();
    m_kinds.clear();
    m_numbers.clear();
    m_lineCounts.clear();
    m_dates.clear();
    m_order.clear();
    m_rows.clear();
    m_logsTaken = 0;
    m_orderStale = false;
    m_rowsStale = false;
    m_pendingRows.clear();
    m_sortedCount = 0;
    m_shownLogs.reset();
    endResetModel();
}

std::uint32_t LibraryEntries::dateKey(std::uint32_t id) const {
    const EntryRef& ref = m_refs[id];
    const std::optional<kesto::WrittenDate>& date = entry(ref).date;
    if (!date)
        return NoDate;
    const int year = date->year.value_or(m_logs.modifiedYear(ref.log));
    return static_cast<std::uint32_t>(std::clamp(year, 0, 9999) * 10000 + date->month * 100 +
                                      date->day);
}

void LibraryEntries::takeNewLogs() {
    const auto firstNew = static_cast<std::uint32_t>(m_refs.size());
    for (; m_logsTaken < m_logs.logCount(); ++m_logsTaken) {
        const kesto::LibraryLog& log = m_logs.log(m_logsTaken);
        // Pieces a log came without are made here.
        std::vector<std::string> pieces = m_logs.takePrepared(m_logsTaken);
        pieces.resize(PieceCount);
        m_folded.append(log, std::move(pieces[FoldedPiece]));
        m_bytes.append(log.entries, std::move(pieces[JoinedPiece]));
        for (std::size_t entry = 0; entry < log.entries.size(); ++entry) {
            m_refs.push_back({m_logsTaken, static_cast<int>(entry)});
            m_texts.emplace_back(log.entries[entry].displayText);
            m_kinds.push_back(log.entries[entry].kind);
            m_numbers.push_back(log.entries[entry].titleNumber);
            m_lineCounts.push_back(lineCount(log.entries[entry]));
            m_dates.push_back(dateKey(static_cast<std::uint32_t>(m_refs.size() - 1)));
        }
    }
    const auto end = static_cast<std::uint32_t>(m_refs.size());
    if (firstNew == end)
        return;
    for (std::uint32_t id = firstNew; id < end; ++id)
        m_order.push_back(id);
    if (m_sortColumn >= 0) {
        // New entries fall anywhere in a sorted list: they are sorted in at once (a sort of
        // the few and a merge), and shown with the rest at showTakenEntries().
        m_orderStale = true;
        sortOrder();
        m_rowsStale = true;
        return;
    }
    // In the walk's order they come after every entry shown: only they are added, when the
    // window shows them.
    for (std::uint32_t id = firstNew; id < end; ++id)
        if (passes(id))
            m_pendingRows.push_back(id);
}

void LibraryEntries::setShownLogs(std::optional<std::vector<bool>> logs) {
    m_shownLogs = std::move(logs);
    refilter();
}

void LibraryEntries::setTextFilter(std::optional<TextFilter> filter) {
    m_textFilter = std::move(filter);
    m_hits.clear();
    refilter();
}

void LibraryEntries::narrowTextFilter(TextFilter filter) {
    m_textFilter = std::move(filter);
    m_hits.clear();
    if (holdsUnshownEntries()) {
        refilter();
        return;
    }
    findPattern();
    beginResetModel();
    std::erase_if(m_rows, [this](std::uint32_t id) { return !holdsText(id); });
    endResetModel();
}

void LibraryEntries::findPattern() {
    if (!m_textFilter || !m_textFilter->problem.isEmpty())
        return;
    if (m_textFilter->foldedPattern)
        m_folded.findAll(*m_textFilter->foldedPattern, m_hits);
    else if (m_textFilter->exactPattern)
        m_bytes.findAll(*m_textFilter->exactPattern, m_hits);
}

bool LibraryEntries::holdsText(std::uint32_t id) const {
    if (!m_textFilter)
        return true;
    if (!m_textFilter->problem.isEmpty())
        return false;
    if (m_textFilter->foldedPattern)
        return id < m_hits.size() ? m_hits[id] != 0
                                  : m_folded.holds(id, *m_textFilter->foldedPattern);
    if (m_textFilter->exactPattern && id < m_hits.size())
        return m_hits[id] != 0;
    return m_textFilter->exact->matches(m_texts[id]);
}

void LibraryEntries::setKindFilter(std::optional<kesto::TitleKind> kind) {
    m_kind = kind;
    refilter();
}

bool LibraryEntries::passes(std::uint32_t id) const {
    if (m_shownLogs) {
        const auto log = static_cast<std::size_t>(m_refs[id].log);
        if (log >= m_shownLogs->size() || !(*m_shownLogs)[log])
            return false;
    }
    if (m_kind && m_kinds[id] != *m_kind)
        return false;
    return holdsText(id);
}

void LibraryEntries::showTakenEntries() {
    if (m_rowsStale) {
        refilter();
        return;
    }
    if (m_pendingRows.empty())
        return;
    std::vector<std::uint32_t> added;
    added.swap(m_pendingRows);
    // A view takes many rows faster as a new list than as an insertion (its headers insert
    // section by section); the window keeps its place across the reset.
    if (added.size() > ResetAboveRows) {
        beginResetModel();
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endResetModel();
        return;
    }
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
}

void LibraryEntries::refilter() {
    m_rowsStale = false;
    m_pendingRows.clear();
    if (m_hits.size() != m_refs.size())
        findPattern();
    beginResetModel();
    m_rows.clear();
    for (const std::uint32_t id : m_order)
        if (passes(id))
            m_rows.push_back(id);
    endResetModel();
}

void LibraryEntries::sort(int column, Qt::SortOrder order) {
    if (column >= ColumnCount)
        column = -1;
    m_sortColumn = column;
    m_sortOrder = order;
    m_orderStale = false; // a new order: every entry is sorted again
    sortOrder();
    refilter();
}

void LibraryEntries::sortOrder() {
    // Entries taken since the last sort are sorted on their own and merged in: a library read
    // while it is sorted costs the window a merge, not a sort of everything, for every batch.
    const std::size_t sorted = m_orderStale ? m_sortedCount : 0;
    m_orderStale = false;
    m_sortedCount = m_order.size();
    if (m_sortColumn < 0) {
        std::iota(m_order.begin(), m_order.end(), 0U);
        return;
    }
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto middle = m_order.begin() + static_cast<std::ptrdiff_t>(sorted);
    // Each key compared in the order asked for; equal keys keep the walk's order (the id) in
    // either direction. Every key lies in an array of its own, in the walk's order: the sort
    // compares within small arrays instead of reaching into a different entry every time.
    const auto byKey = [&](auto key) {
        const auto before = [&](std::uint32_t a, std::uint32_t b) {
            const auto order = key(a) <=> key(b);
            if (order != 0)
                return descending ? order > 0 : order < 0;
            return a < b;
        };
        std::sort(middle, m_order.end(), before);
        std::inplace_merge(m_order.begin(), middle, m_order.end(), before);
    };
    switch (m_sortColumn) {
    case LogColumn: {
        // The logs' names are compared once each, not once for every pair of entries. Logs
        // of one name keep their place in the walk, so the ranks of logs sorted before keep
        // their order when more logs come.
        std::vector<int> logsByName(static_cast<std::size_t>(m_logs.logCount()));
        std::iota(logsByName.begin(), logsByName.end(), 0);
        std::stable_sort(logsByName.begin(), logsByName.end(), [this](int a, int b) {
            return m_logs.logName(a).compare(m_logs.logName(b)) < 0;
        });
        std::vector<int> rank(logsByName.size());
        for (std::size_t at = 0; at < logsByName.size(); ++at)
            rank[static_cast<std::size_t>(logsByName[at])] = static_cast<int>(at);
        byKey([&](std::uint32_t id) { return rank[static_cast<std::size_t>(m_refs[id].log)]; });
        break;
    }
    case NumberColumn:
        byKey([&](std::uint32_t id) { return m_numbers[id]; });
        break;
    case KindColumn:
        byKey([&](std::uint32_t id) { return static_cast<int>(m_kinds[id]); });
        break;
    case DateColumn:
        // Entries without a date come last whichever way the dates run.
        byKey([&](std::uint32_t id) {
            const std::uint32_t date = m_dates[id];
            return std::pair(date == NoDate ? !descending : descending, date);
        });
        break;
    case TextColumn: {
        // The first sixteen bytes of each text side by side decide most comparisons; only
        // texts that begin alike are looked at where they lie.
        std::vector<TextHead> heads(m_texts.size());
        for (std::size_t id = 0; id < m_texts.size(); ++id) {
            const std::string_view text = m_texts[id];
            for (std::size_t at = 0; at < 16; ++at) {
                std::uint64_t& half = at < 8 ? heads[id].first : heads[id].second;
                half = half << 8 | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0U);
            }
        }
        byKey([&](std::uint32_t id) { return TextKey{heads[id], m_texts[id]}; });
        break;
    }
    case LinesColumn:
        byKey([&](std::uint32_t id) { return m_lineCounts[id]; });
        break;
    default:
        break;
    }
}

LibraryEntries::EntryRef LibraryEntries::entryAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    return m_refs[m_rows[static_cast<std::size_t>(row)]];
}

const kesto::LibraryEntry& LibraryEntries::entry(const EntryRef& ref) const {
    return m_logs.log(ref.log).entries[static_cast<std::size_t>(ref.entry)];
}

int LibraryEntries::rowOf(const EntryRef& ref) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_refs[m_rows[row]] == ref)
            return static_cast<int>(row);
    return -1;
}

int LibraryEntries::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LibraryEntries::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibraryEntries::data(const QModelIndex& index, int role) const {
    const EntryRef ref = entryAt(index.row());
    if (!ref.isValid())
        return {};
    const kesto::LibraryEntry& shown = entry(ref);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case LogColumn:
            return m_logs.logName(ref.log);
        case NumberColumn:
            return shown.titleNumber;
        case KindColumn: {
            const std::string_view name = kesto::titleKindName(shown.kind);
            return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        case DateColumn:
            return shown.date ? kesto::decodeCp932(shown.date->text) : QString();
        case TextColumn:
            return kesto::decodeCp932(shown.displayText);
        case LinesColumn:
            return lineCount(shown);
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == LogColumn)
            return kesto::shownLogPath(m_logs.log(ref.log).source);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == NumberColumn || index.column() == LinesColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant LibraryEntries::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LogColumn:
        return QStringLiteral("ログ");
    case NumberColumn:
        return QStringLiteral("番号");
    case KindColumn:
        return QStringLiteral("種類");
    case DateColumn:
        return QStringLiteral("日付");
    case TextColumn:
        return QStringLiteral("タイトル");
    case LinesColumn:
        return QStringLiteral("行数");
    }
    return {};
}
