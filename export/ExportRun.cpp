// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExportRun.h"

#include "Archive.h"
#include "DisplayText.h"
#include "ExportReport.h"
#include "ExportedLog.h"
#include "IoError.h"
#include "SafeNames.h"
#include "SafeSave.h"
#include "Sha256.h"
#include "ShownName.h"
#include "TitleDate.h"
#include "Writers.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kesto {

namespace {

// 1 GiB, the limit for a plain file and for an archive member alike.
constexpr std::uint64_t MaxSourceBytes = std::uint64_t{1} << 30;

// An empty folder leaves the name as it is, and a closing slash is not doubled: "out" and "out/"
// both give "out/data".
std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A folder for the export's files: made when missing; never a link, never anything else.
void makeFolder(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return;
        throw std::runtime_error(
            utf8(QStringLiteral("フォルダ %1 を作成できません").arg(shownName(path))));
    }
    // mkdir() makes one level only, so callers must make the outer folder before the inner one.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw std::runtime_error(
            utf8(QStringLiteral("フォルダ %1 を作成できません").arg(shownName(path))));
}

// Every file goes through the safe save; a link where a file is to go is refused rather than
// followed, so nothing is ever written outside the export's folder.
void writeFile(const std::string& path, const std::string& bytes) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        throw std::runtime_error(
            utf8(QStringLiteral("ファイル %1 を作成できません").arg(shownName(path))));
    // The bytes are not copied: they stay put until the save returns.
    // A new file is synced with all the others once the export is written (finish()); a file
    // that was there is synced before it is replaced, as every save does.
    saveFileSafely(QFile::decodeName(QByteArray::fromStdString(path)),
                   QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
                   NewFileSync::ByCaller);
}

// A Login title counts only when its text is exactly LoginMarker; other titles of that kind add
// nothing.
int sessionsOf(const Log& log) {
    int sessions = 0;
    for (int n = 1; n <= log.titleCount(); ++n)
        sessions += log.titleKind(n) == TitleKind::Login && log.title(n).displayText == LoginMarker;
    return sessions;
}

// The first dated title in the order of the log, which need not be the earliest date; empty when
// no title has one.
std::string firstDateOf(const Log& log) {
    for (int n = 1; n <= log.titleCount(); ++n)
        if (const auto date = titleDate(log, n)) {
            std::string text;
            appendLineAsUtf8(date->text, {}, text);
            return text;
        }
    return {};
}

// What one log gave, kept until every log is done so that the report, the index and the
// package list them in the order they were asked for.
struct LogOutcome {
    std::optional<ExportFailure> failure;
    // Each log fills a report of its own, so workers need no lock for it; finish() joins them in
    // the order of the request.
    ExportReport report;
    IndexedExport indexed;
    // The digest is empty outside a package. An empty list without a failure tells finish() that a
    // stop came before anything was written.
    std::vector<std::pair<std::string, std::string>> written; // relative path, bytes' SHA-256
    std::uint64_t payloadBytes = 0;
    std::optional<int> firstYear, lastYear; // of the dated entries, for the package
    // As YYYY-MM-DD, both set or both empty; empty when no title has a full date, and outside a
    // package.
    std::string firstDate, lastDate;
};

// Fixed for every log before the first worker starts, at the same index as the log has in the
// request.
struct PlannedNames {
    std::string exported; // relative to the export's folder
    std::string original; // in a package
};

// Carries one export through three steps: the constructor plans the names and makes the folders,
// exportLog() runs once for each log on any thread, and finish() runs once after all workers are
// joined. A worker touches only the outcome at its own index, so the count of files written is the
// one value that needs the mutex.
class ExportJob {
public:
    // Keeps references only, so the request, the reader and the cancel flag must outlive the job.
    // It throws when a folder cannot be made, before any log is read.
    ExportJob(const ExportRequest& request, const ReadSource& read, const std::atomic<bool>& cancel)
        : m_request(request), m_read(read), m_cancel(cancel), m_outcomes(request.logs.size()) {
        planNames();
    }

    // A std::exception is kept as this log's failure: one that left the worker's thread would end
    // the process, and the other logs are still to be exported.
    void exportLog(std::size_t index) {
        LogOutcome& outcome = m_outcomes[index];
        const LogSource& source = m_request.logs[index];
        const std::string shown = utf8(shownName(source.displayPath()));
        try {
            const SourceBytes read = m_read(index, source, m_cancel);
            // A read cut short by a stop is no log to convert.
            if (m_cancel.load(std::memory_order_relaxed))
                return;
            // One store a worker, kept for its next log: a store's line buffers are megabytes
            // that a fresh one would take from the system again, page by page.
            thread_local Log log;
            std::size_t offset = 0;
            const LoadResult loaded = log.loadFrom([&](void* buffer, std::size_t count) {
                // Hands out the bytes in hand the way read() would, ending with 0. With 70000
                // bytes and requests for 65536, the calls return 65536, 4464 and then 0.
                const std::size_t take = std::min(count, read.bytes.size() - offset);
                std::memcpy(buffer, read.bytes.data() + offset, take);
                offset += take;
                return static_cast<ssize_t>(take);
            });
            ExportedLog exported{&log,
                                 loaded,
                                 shown,
                                 read.bytes.size(),
                                 read.modified,
                                 // Only the JSON Lines name the file's checksum.
                                 m_request.options.format == ExportFormat::JsonLines
                                     ? sha256Hex(read.bytes)
                                     : std::string(),
                                 {1, log.lineCount()}};
            // The range starts as the whole log and is narrowed to one entry here. An entry
            // without lines is a failure of the log, whereas an empty log exported whole is not
            // refused.
            if (m_request.titleNumber) {
                exported.range = log.titleExtent(*m_request.titleNumber);
                if (exported.range.empty())
                    throw std::runtime_error(utf8(
                        QStringLiteral("タイトル %1 はありません").arg(*m_request.titleNumber)));
            }
            // The whole output is built in memory before a file is touched, so a conversion that
            // throws leaves nothing on the disk. The call also fills this log's report.
            const std::string bytes = exportedBytes(exported, m_request.options, outcome.report);
            // A stop asked for while the log was read and converted writes nothing of it: a
            // log's files are written whole or not at all, and the stop comes sooner.
            if (m_cancel.load(std::memory_order_relaxed))
                return;
            const PlannedNames& names = m_names[index];
            write(outcome, names.exported, bytes);
            // The source goes into the package byte for byte as it was read, whole even when only
            // one entry was exported.
            if (m_request.options.bag)
                write(outcome, names.original, read.bytes);
            // Only the HTML index lists a log's sessions and first date.
            const bool listed = m_request.options.format == ExportFormat::Html;
            outcome.indexed = {shown,
                               relativeToFormatFolder(names.exported),
                               log.lineCount(),
                               loaded.titles,
                               listed ? sessionsOf(log) : 0,
                               listed ? firstDateOf(log) : std::string()};
            noteDates(log, outcome);
        } catch (const std::exception& failure) {
            outcome.failure = ExportFailure{shown, failure.what()};
        }
    }

    // Reads the outcomes without a lock, so no worker may still be running.
    ExportSummary finish() {
        ExportSummary summary;
        // Read once, so that everything below agrees on one answer even if the flag is set in the
        // meantime.
        summary.cancelled = m_cancel.load();
        ExportReport report;
        std::vector<IndexedExport> indexed;
        for (LogOutcome& outcome : m_outcomes) {
            // A failed log gives no rows to the report or the index, even if one of its files was
            // written; that file still counts in summary.files.
            if (outcome.failure) {
                summary.failures.push_back(*outcome.failure);
                continue;
            }
            if (outcome.written.empty())
                continue; // not reached before a cancel
            ++summary.logs;
            report.add(outcome.report);
            indexed.push_back(outcome.indexed);
        }
        LogOutcome extra; // the report, the index and the package's own files
        try {
            if (!summary.cancelled) {
                const bool oneFile = exportsToOneFile(m_request);
                if (!oneFile && m_request.options.format == ExportFormat::Html)
                    write(extra, formatFolder() + "index.html", htmlIndex(indexed));
                // A folder gets its report even when it holds nothing but zero totals; beside a
                // single file it appears only when there is a row to tell.
                if (!oneFile || !report.empty())
                    write(extra, oneFile ? reportBeside() : payloadRoot() + "report.tsv",
                          report.text());
                if (m_request.options.bag)
                    writePackage(extra);
            }
            // Said done only once every byte is on the disk.
            if (m_filesWritten > 0)
                syncFileSystemOf(QFile::decodeName(QByteArray::fromStdString(
                    oneFile() ? m_request.target : joined(m_request.target, "."))));
        } catch (const std::exception& failure) {
            // No single log is to blame here, so the failure names the target, and the caller
            // still gets the summary of what was done.
            summary.failures.push_back({utf8(shownName(m_request.target)), failure.what()});
        }
        summary.files = m_filesWritten;
        return summary;
    }

private:
    bool oneFile() const { return exportsToOneFile(m_request); }

    // In a package the exported files sit under data/<format>/; otherwise in the folder.
    std::string formatFolder() const {
        return m_request.options.bag
                   ? "data/" + std::string(exportFormatName(m_request.options.format)) + "/"
                   : std::string();
    }
    std::string payloadRoot() const { return m_request.options.bag ? "data/" : std::string(); }
    // The path must begin with formatFolder(). In an HTML package "data/html/a.html" loses the ten
    // characters of "data/html/" and becomes "a.html", which is how index.html in that same folder
    // has to name it.
    std::string relativeToFormatFolder(const std::string& path) const {
        return path.substr(formatFolder().size());
    }
    // The slash is kept: "out/log.txt" gives "out/report.tsv", and a bare "log.txt" gives
    // "report.tsv" in the current folder.
    std::string reportBeside() const {
        const std::size_t slash = m_request.target.find_last_of('/');
        return slash == std::string::npos ? "report.tsv"
                                          : m_request.target.substr(0, slash + 1) + "report.tsv";
    }

    // Runs on one thread in the order of the request, so the names do not depend on which worker
    // finishes first.
    void planNames() {
        UniqueNames exported;
        // A set of its own, since the originals lie in another folder and cannot clash with the
        // exported files.
        UniqueNames originals;
        const std::string_view extension = exportExtension(m_request.options.format);
        for (const LogSource& source : m_request.logs) {
            // A member is named after itself, not after the archive that holds it.
            const std::string base = safeFileName(source.member ? *source.member : source.file);
            PlannedNames names;
            names.exported =
                oneFile() ? m_request.target : formatFolder() + exported.take(base, extension);
            if (m_request.options.bag)
                names.original = "data/original/" + originals.take(base, "");
            m_names.push_back(names);
        }
        if (!oneFile()) {
            makeFolder(m_request.target);
            if (m_request.options.bag) {
                // Outer folders come first: "data" must exist before "data/original" and the
                // format's folder can be made in it.
                makeFolder(joined(m_request.target, "data"));
                makeFolder(joined(m_request.target, "data/original"));
            }
            if (!formatFolder().empty())
                makeFolder(joined(m_request.target, formatFolder()));
        }
    }

    // `relative` is relative to the export's folder, or the target itself for one file.
    void write(LogOutcome& outcome, const std::string& relative, const std::string& bytes) {
        // For a single file these two names already start from the target's own folder. Joined to
        // the target, "out/log.txt" would become "out/log.txt/out/log.txt".
        const bool absolute =
            oneFile() && (relative == m_request.target || relative == reportBeside());
        writeFile(absolute ? relative : joined(m_request.target, relative), bytes);
        // Recorded only after the file was written, so the manifest never lists one whose save
        // threw. The digest is taken from the same bytes that were saved, and only a package needs
        // it.
        outcome.written.emplace_back(relative, m_request.options.bag ? sha256Hex(bytes) : "");
        outcome.payloadBytes += bytes.size();
        // Several workers can come through here at once; the outcome belongs to the caller alone,
        // but the count is shared.
        std::lock_guard lock(m_countMutex);
        ++m_filesWritten;
    }

    // Looks at every title of the log, even when only one entry is exported.
    void noteDates(const Log& log, LogOutcome& outcome) {
        if (!m_request.options.bag)
            return;
        for (int n = 1; n <= log.titleCount(); ++n) {
            const auto date = titleDate(log, n);
            // A date without a year cannot be placed among the others, so it is passed over.
            if (!date || !date->year)
                continue;
            char text[16];
            // With zero padding, comparing the strings compares the dates: "1989-12-31" sorts
            // before "1990-01-02". The titles need not be in order of date, so both ends are
            // tested each time.
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", *date->year, date->month, date->day);
            if (outcome.firstDate.empty() || text < outcome.firstDate)
                outcome.firstDate = text;
            if (outcome.lastDate.empty() || text > outcome.lastDate)
                outcome.lastDate = text;
        }
    }

    // Must come after every payload file is written, the report and the index included, because
    // the manifest and the Payload-Oxum are made from the lists those writes left.
    void writePackage(LogOutcome& extra) {
        std::string manifest;
        std::uint64_t payloadBytes = 0;
        std::size_t payloadFiles = 0;
        std::string first, last;
        auto list = [&](const LogOutcome& outcome) {
            for (const auto& [path, digest] : outcome.written) {
                // The path is relative to the package and starts with "data/", as formatFolder(),
                // payloadRoot() and planNames() build it.
                manifest += digest + "  " + path + "\n";
                ++payloadFiles;
            }
            payloadBytes += outcome.payloadBytes;
            // A log without dates has an empty string here, which would sort before every real
            // date; hence the test. For the last date an empty string can never win.
            if (!outcome.firstDate.empty() && (first.empty() || outcome.firstDate < first))
                first = outcome.firstDate;
            if (!outcome.lastDate.empty() && outcome.lastDate > last)
                last = outcome.lastDate;
        };
        // Failed logs are listed too: if the export was saved and the original was not, the saved
        // file lies under data/ and has to be in the manifest.
        for (const LogOutcome& outcome : m_outcomes)
            list(outcome);
        list(extra); // the report and the index are payload too
        std::string description = "PC-VAN session logs exported by KESTO";
        // Both ends are set together, so testing the first is enough.
        if (!first.empty())
            description += ", " + first + " to " + last;
        const std::string bagit = "BagIt-Version: 1.0\nTag-File-Character-Encoding: UTF-8\n";
        char today[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(today, sizeof today, "%Y-%m-%d", &local);
        // Payload-Oxum is the payload's bytes, a dot, and its number of files: two files of 1000
        // and 234 bytes give "1234.2".
        const std::string info =
            "Bagging-Date: " + std::string(today) +
            "\nPayload-Oxum: " + std::to_string(payloadBytes) + "." + std::to_string(payloadFiles) +
            "\nExternal-Description: " + description + "\nBag-Software-Agent: KESTO\n";
        // The package's own files go into a separate outcome, which keeps them out of the manifest
        // and the Payload-Oxum, though write() still counts them as files written.
        LogOutcome tags;
        const std::string manifestName = "manifest-sha256.txt";
        write(tags, "bagit.txt", bagit);
        write(tags, "bag-info.txt", info);
        write(tags, manifestName, manifest);
        std::string tagManifest;
        // Covers the three files written just above, from the same strings, but not itself.
        tagManifest += sha256Hex(bagit) + "  bagit.txt\n";
        tagManifest += sha256Hex(info) + "  bag-info.txt\n";
        tagManifest += sha256Hex(manifest) + "  " + manifestName + "\n";
        write(tags, "tagmanifest-sha256.txt", tagManifest);
    }

    const ExportRequest& m_request;
    const ReadSource& m_read;
    const std::atomic<bool>& m_cancel;
    // Sized once in the constructor and never resized, so the references the workers hold stay
    // valid.
    std::vector<LogOutcome> m_outcomes;
    std::vector<PlannedNames> m_names;
    std::mutex m_countMutex;
    std::size_t m_filesWritten = 0;
};

} // namespace

SourceBytes readFileSource(const LogSource& source) {
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the check for a
    // regular file can refuse it instead of hanging. O_NOCTTY keeps a terminal from becoming the
    // process's controlling one.
    const int fd = ::open(source.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file that is checked is the one that is
    // read.
    if (::fstat(fd, &status) != 0)
        throw IoError::fromErrno(errno);
    if (!S_ISREG(status.st_mode))
        throw IoError(5);
    // Tested before the buffer is made, which takes the file's full size at once.
    if (static_cast<std::uint64_t>(status.st_size) > MaxSourceBytes)
        throw std::runtime_error("ファイルが大きすぎます");
    SourceBytes result;
    result.modified = status.st_mtime;
    result.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    for (;;) {
        // A read into no room returns 0 and would pass for the end of the file, so there must be
        // room before each read. For 100 bytes the buffer holds 100, is filled, grows to 65636,
        // gets 0 and is cut back to 100.
        if (done == result.bytes.size())
            result.bytes.resize(done + 65536); // the file grew while it was read
        const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw IoError::fromErrno(errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Drops the room that was not filled, also when the file turned out shorter than its stated
    // size.
    result.bytes.resize(done);
    return result;
}

// For a plain file the last two parameters go unused: its time comes from the file itself, and its
// read is not stopped midway.
SourceBytes readSourceBytes(const LogSource& source, std::int64_t memberModified,
                            const std::atomic<bool>* cancel) {
    if (!source.member)
        return readFileSource(source);
    // The member's name is only compared with the names the archive stores.
    if (isUnsafeMemberName(*source.member))
        throw ArchiveError(std::string(archive_texts::UnsafeName));
    ArchiveReader reader(source.file);
    if (!reader.moveToNamed(*source.member))
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    // Stays empty when no flag was given. Otherwise it holds the pointer, so the flag must live
    // until the read returns.
    std::function<bool()> stop;
    if (cancel)
        stop = [cancel] { return cancel->load(std::memory_order_relaxed); };
    return {reader.memberBytes(MaxSourceBytes, stop), memberModified};
}

// All three must hold: a package is always a folder, and so is an export of two logs, even when
// targetIsFile is set.
bool exportsToOneFile(const ExportRequest& request) {
    return request.targetIsFile && !request.options.bag && request.logs.size() == 1;
}

// Any entry counts, subfolders and hidden files too. A folder that cannot be opened, such as one
// not made yet, counts as holding nothing.
bool folderHoldsFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

std::string folderNotEmptyText(const std::string& folder) {
    return utf8(QStringLiteral("フォルダ %1 には既にファイルがあります").arg(shownName(folder)));
}

ExportSummary runExport(const ExportRequest& request, const ReadSource& read,
                        const ExportCallbacks& callbacks, const std::atomic<bool>& cancel,
                        unsigned workers) {
    // Has to come before the job is made, because its constructor already puts folders into the
    // target. A single file skips this test.
    if (!exportsToOneFile(request) && !request.options.force && folderHoldsFiles(request.target))
        throw std::runtime_error(folderNotEmptyText(request.target));
    ExportJob job(request, read, cancel);
    const std::size_t total = request.logs.size();
    // hardware_concurrency() may return 0 when it cannot tell; one worker is then used.
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than logs: 8 for 3 logs become 3. With no logs one still starts, finds
    // nothing to take and ends.
    workers =
        static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(total, 1)));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (;;) {
                if (cancel.load(std::memory_order_relaxed))
                    return;
                // Each index goes to exactly one worker. The counter runs past the total, once for
                // each worker that finds no more work.
                const std::size_t index = next.fetch_add(1);
                if (index >= total)
                    return;
                job.exportLog(index);
                // Counts logs dealt with, not logs exported: a failed one counts, and so does one
                // dropped by a stop.
                ++done;
            }
        });
    // The caller hears of progress while the workers run.
    std::size_t told = static_cast<std::size_t>(-1);
    // The flag is tested too, since after a stop the count may never reach the total.
    while (done.load() < total && !cancel.load()) {
        if (callbacks.progress && done.load() != told)
            callbacks.progress(told = done.load(), total);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The threads use this function's locals by reference and fill the outcomes, so they must end
    // before finish() reads them.
    for (std::thread& thread : threads)
        thread.join();
    // The loop can end before it has told the last count, so the final state is told once more,
    // after a stop as well.
    if (callbacks.progress)
        callbacks.progress(done.load(), total);
    return job.finish();
}

} // namespace kesto
