// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BackgroundLoad.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kesto {

namespace {

const QString ProgressLabel = QStringLiteral("ログを読み込んでいます…");
const QString CancelText = QStringLiteral("中止");
constexpr int ProgressSteps = 1000;
constexpr int ProgressIntervalMs = 50;

} // namespace

// Shared by the window thread and the worker; the worker's part ends with `finished`.
struct LoadJob {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesRead{0};
    std::uint64_t fileSize = 0; // 0 when not known (an archive member)
    std::unique_ptr<Log> log = std::make_unique<Log>();
    std::vector<BackgroundLoad::Report> reports;
    LoadResult result;
    std::exception_ptr failure;
    std::mutex finishing;
    bool finished = false;
    std::function<void()> onFinished; // under `finishing`; cleared by the window thread
};

BackgroundLoad::BackgroundLoad()
    : m_readFile(
          [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }) {
    m_workers.setMaxThreadCount(1);
}

BackgroundLoad::~BackgroundLoad() {
    if (m_job)
        m_job->cancelled = true;
    m_workers.waitForDone();
}

BackgroundLoad::Loaded BackgroundLoad::load(QWidget* window, std::unique_ptr<Log>& into,
                                            const LogSource& source) {
    // A read abandoned by a cancel may still be ending its block; the next one waits for it.
    m_workers.waitForDone();
    auto job = std::make_shared<LoadJob>();
    m_job = job;
    if (!source.member) {
        struct stat status {};
        if (::stat(source.file.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            job->fileSize = static_cast<std::uint64_t>(status.st_size);
    }

    QEventLoop waiting;
    {
        std::lock_guard lock(job->finishing);
        job->onFinished = [&waiting] {
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        };
    }
    m_workers.start([job, source, readFile = m_readFile] {
        const IndexCallbacks recording{
            [&job](std::string_view displayBytes) {
                job->reports.push_back({Report::Title, std::string(displayBytes)});
            },
            [&job](std::string_view noticeUtf8) {
                job->reports.push_back({Report::Notice, std::string(noticeUtf8)});
            }};
        try {
            // A cancel stops the read at its next block, a file's or an archive member's.
            SourceRead read;
            read.stop = [&job] { return job->cancelled.load(); };
            read.readFile = [&](int fd, void* buffer, std::size_t count) {
                const ssize_t got = readFile(fd, buffer, count);
                if (got > 0)
                    job->bytesRead += static_cast<std::uint64_t>(got);
                return got;
            };
            job->result = loadLogSource(*job->log, source, recording, read);
        } catch (...) {
            job->failure = std::current_exception();
        }
        std::lock_guard lock(job->finishing);
        job->finished = true;
        if (job->onFinished)
            job->onFinished();
    });

    const auto isFinished = [&job] {
        std::lock_guard lock(job->finishing);
        return job->finished;
    };

    // The quiet time: the window paints but takes no input, as if the read were immediate.
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &waiting, &QEventLoop::quit);
    quiet.start(QuietTime);
    if (!isFinished())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    quiet.stop();

    if (!isFinished()) {
        QProgressDialog progress(ProgressLabel, CancelText, 0, ProgressSteps, window);
        progress.setObjectName(QString::fromLatin1(ProgressName));
        progress.setWindowTitle(QStringLiteral("KESTO"));
        // Modal to every window: no other command may start while this one waits (a window
        // that is not modal, a drop), as none could while the read ran on the window thread.
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        // The size of an archive member's log is not known before it is read: a busy bar.
        if (job->fileSize == 0)
            progress.setRange(0, 0);
        QTimer advance;
        QObject::connect(&advance, &QTimer::timeout, &progress, [&] {
            if (job->fileSize > 0)
                progress.setValue(static_cast<int>(std::min<std::uint64_t>(
                    ProgressSteps, job->bytesRead * ProgressSteps / job->fileSize)));
        });
        advance.start(ProgressIntervalMs);
        QObject::connect(&progress, &QProgressDialog::canceled, &waiting, [&] {
            job->cancelled = true;
            waiting.quit();
        });
        progress.show();
        if (!isFinished())
            waiting.exec();
        advance.stop();
    }
    // The loops also end when the application quits: a read not done by then is dropped.
    if (!isFinished())
        job->cancelled = true;
    {
        std::lock_guard lock(job->finishing);
        job->onFinished = nullptr;
    }
    if (job->cancelled) {
        // The worker ends at its next block and drops its log; nothing of it is shown.
        return {};
    }
    m_job.reset();
    if (job->failure)
        std::rethrow_exception(job->failure);

    // The finished log takes the place of the one shown, which goes with the job.
    into.swap(job->log);
    return {Outcome::Loaded, job->result, std::move(job->reports)};
}

} // namespace kesto
