// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading a log off the window thread. A log of a few megabytes is read before the eye can
// tell; a huge file (tens of gigabytes of one endless line) takes as long as the disk needs.
// So the read always runs on a worker, the window waits for it in a loop of its own (taking
// no input, still painting), and once the read has taken longer than half a second a
// progress box with 中止 comes up, modal to the application, and the windows take input again.

#include "IndexCallbacks.h"
#include "Log.h"
#include "LogSource.h"

#include <QString>
#include <QThreadPool>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class QWidget;

namespace kesto {

// What the loop waits on: one log read into a log of its own.
class BackgroundLoad {
public:
    // How long a read may take before the progress box comes up.
    static constexpr std::chrono::milliseconds QuietTime{500};
    // The progress box's object name.
    static constexpr const char* ProgressName = "loadProgress";

    using ReadFile = std::function<ssize_t(int fd, void* buffer, std::size_t count)>;

    enum class Outcome { Loaded, Cancelled };
    // One thing the load told its caller: a title's display text (code page 932 bytes) or a
    // notice (UTF-8).
    struct Report {
        enum Kind { Title, Notice } kind = Title;
        std::string bytes;
    };
    struct Loaded {
        Outcome outcome = Outcome::Cancelled;
        LoadResult result;
        std::vector<Report> reports; // in the order the load made them
    };

    BackgroundLoad();
    // Cancels a read still running and waits for it: a cancelled read stops at its next
    // block.
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Reads `source` into a log of its own on a worker while the window thread waits; the
    // progress box (over `window`) comes up after QuietTime. Once the read is done, that log
    // takes the place of `into`, and what the load reported comes back to be shown. Cancelled
    // (or the application quitting): `into` is left as it was. A failure of the read (IoError,
    // ArchiveError) is thrown here, on the window thread, with `into` left as it was.
    Loaded load(QWidget* window, std::unique_ptr<Log>& into, const LogSource& source);

    // The read a file's bytes (an archive's, for a member) go through: the system's read(2)
    // unless replaced; a test slows it down to stand for a file too large to wait for.
    void setReadFile(ReadFile readFile) { m_readFile = std::move(readFile); }

private:
    ReadFile m_readFile;
    QThreadPool m_workers;
    std::shared_ptr<struct LoadJob> m_job; // the read running, if any
};

} // namespace kesto
