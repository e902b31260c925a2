// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The search for a window: runSearch on a thread of its own, its results delivered as queued
// signals on the thread that owns this object, so the window never waits for the workers.
// A new start() cancels the search that is running; nothing of a cancelled search is
// delivered after start() or cancel() returns.

#include "HitBatch.h"
#include "SearchRun.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kesto {

class FolderSearch : public QObject {
    Q_OBJECT
public:
    explicit FolderSearch(QObject* parent = nullptr);
    ~FolderSearch() override; // cancels and waits for the workers

    // Paths are local file names (folders or files), converted with QFile::encodeName.
    void start(const QStringList& paths, std::shared_ptr<const LineMatcher> matcher);
    // The same with the paths as the system's bytes (a folder whose name is not UTF-8).
    void start(std::vector<std::string> paths, std::shared_ptr<const LineMatcher> matcher);
    void cancel();
    bool isRunning() const;
    // Hits past the first `count` of a search (in file order) are counted, not delivered: a
    // window that lists so many keeps no more, and those it does not keep are then never
    // made. Takes effect at the next start().
    void setDeliveredHitLimit(std::size_t count) { m_hitLimit = count; }

Q_SIGNALS:
    void started(int files);
    // One file's hits, in file order; past the limit, a batch of none that still counts the
    // file's matching lines.
    void hitsFound(const kesto::HitBatch& hits);
    // `path` is the file's bytes, as the system names it.
    void fileFailed(const QByteArray& path, const QString& errorText);
    void progress(int filesDone, int files);
    void finished(const kesto::SearchSummary& summary);

private:
    struct Run;
    void deliver(quint64 generation, std::function<void()> emitIt);
    std::shared_ptr<Run> m_current;           // the search whose results are delivered
    std::vector<std::shared_ptr<Run>> m_runs; // every thread not yet joined
    quint64 m_generation = 0;
    bool m_running = false;
    std::size_t m_hitLimit = SIZE_MAX;
};

} // namespace kesto

Q_DECLARE_METATYPE(kesto::SearchHit)
Q_DECLARE_METATYPE(kesto::HitBatch)
Q_DECLARE_METATYPE(kesto::SearchSummary)
