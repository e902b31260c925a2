// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The hits of one search as the results list shows them: file, title, line number and the line
// with its match. The list keeps the search's own packed batches of hits as they came (one
// block of memory a file), so that taking a batch costs the window no copying, and decodes a
// row only when it is drawn.

#include "HitBatch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One hit, as the main window needs it to show the place.
struct SearchResult {
    std::string path; // bytes, as the system names the file
    std::int16_t titleNumber = 0;
    std::int16_t lineNumber = 0;
    int offset = 0; // the match in the line, bytes
    int length = 0;
};

class SearchResults : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, TitleColumn, LineNumberColumn, LineColumn, ColumnCount };
    // The match in the shown line, in characters: where it starts and where it ends.
    enum Role { MatchStartRole = Qt::UserRole, MatchEndRole };

    explicit SearchResults(QObject* parent = nullptr);

    // Empties the list (its hits released in the background) for a search below `folder` (bytes;
    // the file column shows paths below it; an empty folder: file names only). `titleTexts`,
    // when given, are the titles as the main window lists them, shown instead of the hits' own
    // title texts.
    void clear(const std::string& folder = {}, const QStringList& titleTexts = {});
    // Adds hits at the end, in the order given.
    void append(const kesto::HitBatch& hits);

    SearchResult result(int row) const;

    // A path as the file column names it: below `folder` where it lies there, else whole;
    // with no folder, the file's name alone. Bytes in, text out, one line.
    static QString shownFile(std::string_view path, std::string_view folder);

    // Giving back the hits of a large search takes longer than the window may wait: one
    // thread of the list's own releases them instead, so that the release never competes with
    // the search for more than one core, and then returns the freed memory to the system.
    void release(std::vector<kesto::HitBatch>&& batches);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    kesto::SearchHitView hitAt(int row) const;
    QString shownTitle(const kesto::SearchHitView& hit) const;

    std::vector<kesto::HitBatch> m_batches;
    std::vector<int> m_firstRows; // of each batch
    int m_rows = 0;
    std::string m_folder;
    QStringList m_titleTexts;
    QThreadPool m_releaser; // waits for its work when the list goes
};
