// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The export window: asks for the format, the options and the target of an export of one or
// more logs (or one entry of a log), runs it off the window thread with its progress and a
// stop button, and reports what failed in the error box. Every window that exports uses it.

#include "ExportRun.h"
#include "LogSource.h"

#include <QDialog>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace Ui {
class ExportDialog;
}

namespace kesto {
class FileDialog;
}

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* parent = nullptr);
    // Stops an export still running and waits for it (within a tenth of a second).
    ~ExportDialog() override;

    // Offers `logs` for export (only entry `titleNumber` of the one log when given) and shows
    // the window modally; returns when it has been closed. One log, or one entry, goes into a
    // file; several logs and every package go into a folder.
    void exportLogs(std::vector<kesto::LogSource> logs,
                    std::optional<int> titleNumber = std::nullopt);

    // How the logs' bytes are read; by default kesto::readSourceBytes (a member of an archive
    // then carries no modification time of its own).
    void setSourceReader(kesto::ReadSource read) { m_read = std::move(read); }

    bool isExporting() const { return m_worker.joinable(); }
    // Whether the target asked for is a file (true) or a folder, as the form now stands.
    bool exportsToFile() const;

public Q_SLOTS:
    // Asks for the target (and, for a folder that holds files, whether to write over them),
    // then starts the export.
    void chooseTargetAndExport();
    void stopExport();
    void reject() override;

Q_SIGNALS:
    // The export started by chooseTargetAndExport has ended: done, stopped or failed.
    void exportEnded();

private:
    kesto::ExportOptions chosenOptions() const;
    void showTargetKind();
    void setExporting(bool exporting);
    void showProgress(std::size_t done, std::size_t total);
    void finishExport(const kesto::ExportSummary& summary, const QString& refusal);
    void start(kesto::ExportRequest request);

    std::unique_ptr<Ui::ExportDialog> m_ui;
    kesto::FileDialog* m_textFileDialog;
    kesto::FileDialog* m_htmlFileDialog;
    kesto::FileDialog* m_jsonLinesFileDialog;
    kesto::FileDialog* m_folderDialog;
    kesto::ReadSource m_read;
    std::vector<kesto::LogSource> m_logs;
    std::optional<int> m_titleNumber;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
    bool m_closeWhenEnded = false;
};
