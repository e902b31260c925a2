// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The entries pane's model: every listed title of the logs shown, in one table, narrowed by a
// text (matched against the display text by the search's own matcher) and a kind, and sorted
// by any column. Sorting is stable: entries with equal keys stay in the walk's order.
//
// The rows are kept as a list of entry numbers, so that narrowing and sorting fifty thousand
// entries cost the window a pass over integers, not a model of fifty thousand items.

#include "EntryBytes.h"
#include "FoldedTexts.h"
#include "Library.h"

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LibraryLogs;

namespace kesto {
class LineMatcher;
}

class LibraryEntries : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        LogColumn,
        NumberColumn,
        KindColumn,
        DateColumn,
        TextColumn,
        LinesColumn,
        ColumnCount
    };

    // An entry of the library: entry `entry` of log `log`.
    struct EntryRef {
        int log = -1;
        int entry = -1;
        bool isValid() const { return log >= 0; }
        friend bool operator==(const EntryRef&, const EntryRef&) = default;
    };

    // What the display texts must hold, made from the user's text as the search makes its
    // matcher: exact, the bytes as the search's own matcher finds them; folded, the folded
    // matcher's pattern, looked for in the texts folded once as that matcher folds them. A
    // text the search refuses holds nowhere, and `problem` says why.
    struct TextFilter {
        static TextFilter fromText(const QString& text, bool folded);
        std::shared_ptr<const kesto::LineMatcher> exact;
        // The same search for looking through every text at once (unless the text holds a
        // byte that cannot be looked for so).
        std::optional<kesto::BoundarySearch> exactPattern;
        std::optional<std::u16string> foldedPattern;
        QString problem;
    };

    // What the reading threads make of a log's entries for this model (its `prepared`): the
    // display texts folded and side by side, which the model takes over when it takes the log.
    static std::vector<std::string> prepareTexts(const std::vector<kesto::LibraryEntry>& entries);

    explicit LibraryEntries(LibraryLogs& logs, QObject* parent = nullptr);
    ~LibraryEntries() override;

    // Forgets every entry (the logs model was reset).
    void clear();
    // Takes the entries of the logs the logs model gained since the last call; they are
    // shown at showTakenEntries() (at the end in the walk's order, sorted in otherwise), so
    // that a library read fast reaches the view in a few steps, not one a log.
    void takeNewLogs();
    bool holdsUnshownEntries() const { return m_rowsStale || !m_pendingRows.empty(); }
    void showTakenEntries();

    // The logs whose entries are shown, by log index (a log past the end is not); nothing:
    // every log.
    void setShownLogs(std::optional<std::vector<bool>> logs);
    // The same for logs about to be taken, while those already taken stay as they were shown:
    // nothing is filtered again.
    void extendShownLogs(std::vector<bool> logs) { m_shownLogs = std::move(logs); }
    // What the display texts must hold; nothing: any text.
    void setTextFilter(std::optional<TextFilter> filter);
    // The same for a filter that every entry it passes is sure to be among those shown now
    // (the text typed on): only the rows shown are looked at again.
    void narrowTextFilter(TextFilter filter);
    // The kind the entries must be; nothing: any.
    void setKindFilter(std::optional<kesto::TitleKind> kind);

    // -1 sorts in the walk's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }

    EntryRef entryAt(int row) const;
    const kesto::LibraryEntry& entry(const EntryRef& ref) const;
    // The row showing `ref`, -1 when it is not shown.
    int rowOf(const EntryRef& ref) const;
    int entryCount() const { return static_cast<int>(m_refs.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool passes(std::uint32_t id) const;
    bool holdsText(std::uint32_t id) const;
    // Which entries hold the text filter's pattern, found in one pass over them all.
    void findPattern();
    // Orders m_order by the sort column, then the walk's order.
    void sortOrder();
    // Builds the rows again from m_order, as a reset of the model.
    void refilter();
    std::uint32_t dateKey(std::uint32_t id) const;

    LibraryLogs& m_logs;
    std::vector<EntryRef> m_refs;          // every entry, in the walk's order (its id)
    std::vector<std::string_view> m_texts; // each entry's display text, where it lies
    FoldedTexts m_folded;                  // each entry's display text, folded
    EntryBytes m_bytes;                    // and as it is, side by side
    std::vector<kesto::TitleKind> m_kinds;
    std::vector<int> m_numbers;
    std::vector<int> m_lineCounts;
    std::vector<std::uint32_t> m_dates; // each entry's date as a sortable key
    std::vector<std::uint32_t> m_order; // every id, in the sort's order
    std::vector<std::uint32_t> m_rows;  // the ids shown, in the sort's order
    int m_logsTaken = 0;
    bool m_orderStale = false;                // m_order ends in entries taken since it was sorted
    std::size_t m_sortedCount = 0;            // the entries at its start that are sorted
    bool m_rowsStale = false;                 // m_rows lacks entries sorted in since it was made
    std::vector<std::uint32_t> m_pendingRows; // taken in the walk's order, to be shown at the end

    std::optional<std::vector<bool>> m_shownLogs;
    std::optional<TextFilter> m_textFilter;
    std::vector<unsigned char> m_hits; // by id, what findPattern found; may lag new entries
    std::optional<kesto::TitleKind> m_kind;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
