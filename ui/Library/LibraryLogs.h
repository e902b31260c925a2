// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The logs pane's model: every log of the library in the walk's order, as a tree by folder and
// archive below the folder read. It owns the logs (their entries included); the entries pane
// reads them through it by log index.

#include "Library.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <QThreadPool>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class LibraryLogs : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        SizeColumn,
        ModifiedColumn,
        LinesColumn,
        TitlesColumn,
        SessionsColumn,
        NoteColumn,
        ColumnCount
    };

    explicit LibraryLogs(QObject* parent = nullptr);
    ~LibraryLogs() override;

    // Forgets every log; the logs to come lie below `root` (its bytes, as given to the walk).
    void reset(const std::string& root);
    // Adds logs at the end, in the walk's order.
    void append(std::vector<kesto::LibraryLog>&& logs);
    // A folder or archive the walk could not list, shown where it lies with the error.
    void appendFailure(const std::string& path, const QString& errorText);

    int logCount() const { return static_cast<int>(m_logs.size()); }
    const kesto::LibraryLog& log(int logIndex) const {
        return m_logs[static_cast<std::size_t>(logIndex)];
    }
    // The log's name as the entries list shows it (the file's, or archive + "/" + member).
    const QString& logName(int logIndex) const {
        return m_logNames[static_cast<std::size_t>(logIndex)];
    }
    // The year of the log's modification time, local time: the year of a date written without
    // one.
    int modifiedYear(int logIndex) const {
        return m_modifiedYears[static_cast<std::size_t>(logIndex)];
    }

    // What the reading threads prepared for the log, handed over: the log keeps none of it.
    std::vector<std::string> takePrepared(int logIndex) {
        return std::exchange(m_logs[static_cast<std::size_t>(logIndex)].prepared, {});
    }

    // The logs a row stands for: a log itself, or every log below a folder or an archive.
    void collectLogs(const QModelIndex& index, std::vector<bool>& logs) const;
    QModelIndex indexOfLog(int logIndex) const;
    // The log of a row, -1 for a folder, an archive or a failure.
    int logAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node, int column = 0) const;
    // The folder or archive node for `parts` below the root, made (and announced) as needed.
    Node* containerFor(const std::vector<QString>& folders, const QString& archive);
    Node* addChild(Node* parent, std::unique_ptr<Node> child);
    // The path below the root, in parts; the file's own name last.
    std::vector<QString> partsBelowRoot(const std::string& path) const;
    const QIcon& icon(QStyle::StandardPixmap kind) const;

    std::string m_root;
    std::unique_ptr<Node> m_top;
    std::vector<kesto::LibraryLog> m_logs;
    std::vector<QString> m_logNames;
    std::vector<int> m_modifiedYears;
    std::vector<Node*> m_logNodes; // of each log
    mutable std::map<QStyle::StandardPixmap, QIcon> m_icons;
    // A library of a hundred thousand entries is as many small blocks of memory, and giving
    // them back takes longer than the window may wait: this thread does it.
    QThreadPool m_release;
};
