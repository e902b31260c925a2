// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExportDialog.h"

#include "Boxes.h"
#include "FileDialog.h"
#include "ShownName.h"
#include "ui_ExportDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <exception>
#include <string>

namespace {

// Runs exports of logs from a modal window while a worker thread does the work. exportLogs fills
// the form and blocks in exec(); chooseTargetAndExport turns the form into a request, and start
// hands that to the worker. The worker touches no widget: it posts showProgress and finishExport
// to the window's thread, and finishExport joins it. A joinable m_worker is what marks an export
// as running, from start until that join. Stopping goes the other way, through the atomic m_stop.
const QString OverwriteQuestion = QStringLiteral("%1 に上書きしますか？");
const QString OneEntry = QStringLiteral("対象 : %1 のタイトル %2");
const QString OneLog = QStringLiteral("対象 : %1");
const QString SeveralLogs = QStringLiteral("対象 : ログ %1 件");
const QString ToFile = QStringLiteral("書き出し先 : ファイル");
const QString ToFolder = QStringLiteral("書き出し先 : フォルダ");
const QString Running = QStringLiteral("エクスポートしています... (%1 / %2)");
const QString Done = QStringLiteral("エクスポートしました (ログ %1 件、ファイル %2 個)");
const QString Stopped = QStringLiteral("中止しました");
const QString NotDone = QStringLiteral("エクスポートできませんでした");
const QString FailureRow = QStringLiteral("%1 : %2");
const QString MoreFailures = QStringLiteral("ほか %1 件のログをエクスポートできませんでした");
// How many failures the error box names one by one; the rest are counted.
constexpr std::size_t FailuresNamed = 3;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The export takes its target as bytes in the encoding Qt uses for file names, not as UTF-16.
std::string pathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ExportDialog>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    using Mode = kesto::FileDialog::Mode;
    m_textFileDialog =
        new kesto::FileDialog(this, QStringLiteral("exportTextFileDialog"), Mode::Save,
                              QStringLiteral("テキスト・ファイル|*.txt"));
    m_htmlFileDialog = new kesto::FileDialog(this, QStringLiteral("exportHtmlFileDialog"),
                                             Mode::Save, QStringLiteral("HTML ファイル|*.html"));
    m_jsonLinesFileDialog =
        new kesto::FileDialog(this, QStringLiteral("exportJsonLinesFileDialog"), Mode::Save,
                              QStringLiteral("JSON Lines ファイル|*.jsonl"));
    m_folderDialog =
        new kesto::FileDialog(this, QStringLiteral("exportFolderDialog"), Mode::Folder, {});
    m_read = [](std::size_t, const kesto::LogSource& source, const std::atomic<bool>& cancel) {
        return kesto::readSourceBytes(source, 0, &cancel);
    };

    connect(m_ui->exportButton, &QPushButton::clicked, this, &ExportDialog::chooseTargetAndExport);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &ExportDialog::stopExport);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &ExportDialog::reject);
    connect(m_ui->bagBox, &QCheckBox::toggled, this, &ExportDialog::showTargetKind);
}

ExportDialog::~ExportDialog() {
    // The flag has to be set before the join, or the join would wait for the whole export. The
    // join itself is needed because destroying a joinable std::thread ends the program.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void ExportDialog::exportLogs(std::vector<kesto::LogSource> logs, std::optional<int> titleNumber) {
    if (isExporting() || logs.empty())
        return;
    m_logs = std::move(logs);
    // An entry number means something for a single log only, so it is dropped when several are
    // given.
    m_titleNumber = m_logs.size() == 1 ? titleNumber : std::nullopt;
    const QString first = kesto::shownName(m_logs.front().displayPath());
    if (m_titleNumber)
        m_ui->sourceLabel->setText(OneEntry.arg(first).arg(*m_titleNumber));
    else if (m_logs.size() == 1)
        m_ui->sourceLabel->setText(OneLog.arg(first));
    else
        m_ui->sourceLabel->setText(SeveralLogs.arg(m_logs.size()));
    m_ui->progressBar->setValue(0);
    m_ui->statusLabel->clear();
    m_closeWhenEnded = false;
    // The box's toggled signal does not fire when only the logs change, so the label is refreshed
    // here, after m_logs is set, since exportsToFile counts them.
    showTargetKind();
    setExporting(false);
    exec();
}

bool ExportDialog::exportsToFile() const {
    return m_logs.size() == 1 && !m_ui->bagBox->isChecked();
}

kesto::ExportOptions ExportDialog::chosenOptions() const {
    // With neither button checked the format stays at the default of ExportOptions;
    // chooseTargetAndExport offers the text file dialog for a format that is neither HTML nor JSON
    // Lines.
    kesto::ExportOptions options;
    if (m_ui->htmlFormatButton->isChecked())
        options.format = kesto::ExportFormat::Html;
    else if (m_ui->jsonLinesFormatButton->isChecked())
        options.format = kesto::ExportFormat::JsonLines;
    options.jisForms = m_ui->jisFormsBox->isChecked();
    options.bag = m_ui->bagBox->isChecked();
    return options;
}

void ExportDialog::showTargetKind() {
    m_ui->targetKindLabel->setText(exportsToFile() ? ToFile : ToFolder);
}

// Switches the form between its two states. Focus moves to the button that has just been enabled,
// as the one used before is now disabled.
void ExportDialog::setExporting(bool exporting) {
    m_ui->formatGroup->setEnabled(!exporting);
    m_ui->jisFormsBox->setEnabled(!exporting);
    m_ui->bagBox->setEnabled(!exporting);
    m_ui->exportButton->setEnabled(!exporting);
    m_ui->closeButton->setEnabled(!exporting);
    m_ui->cancelButton->setEnabled(exporting);
    if (exporting)
        m_ui->cancelButton->setFocus();
    else
        m_ui->exportButton->setFocus();
}

void ExportDialog::chooseTargetAndExport() {
    if (isExporting() || m_logs.empty())
        return;
    kesto::ExportRequest request;
    // A copy, so that m_logs stays in place for another export from the same window, say in a
    // second format.
    request.logs = m_logs;
    request.titleNumber = m_titleNumber;
    request.options = chosenOptions();
    request.targetIsFile = exportsToFile();
    if (request.targetIsFile) {
        kesto::FileDialog* dialog = m_textFileDialog;
        QString suffix = QStringLiteral("txt");
        if (request.options.format == kesto::ExportFormat::Html) {
            dialog = m_htmlFileDialog;
            suffix = QStringLiteral("html");
        } else if (request.options.format == kesto::ExportFormat::JsonLines) {
            dialog = m_jsonLinesFileDialog;
            suffix = QStringLiteral("jsonl");
        }
        // A name typed without its ending gets the format's.
        dialog->dialog().setDefaultSuffix(suffix);
        if (!dialog->execute())
            return;
        request.target = pathBytes(dialog->fileName());
    } else {
        if (!m_folderDialog->execute())
            return;
        request.target = pathBytes(m_folderDialog->fileName());
        // The export refuses a folder that holds files unless it is told to write over them.
        if (kesto::folderHoldsFiles(request.target)) {
            // Declining, like cancelling a file dialog, returns before start, so the window stays
            // open with its form unchanged.
            if (!kesto::currentBoxes().confirm(
                    this, OverwriteQuestion.arg(kesto::shownName(request.target))))
                return;
            request.options.force = true;
        }
    }
    start(std::move(request));
}

void ExportDialog::start(kesto::ExportRequest request) {
    // Clears a stop left from an earlier export, which the new one would otherwise see at once.
    // This must come before the thread is made.
    m_stop = false;
    m_ui->progressBar->setRange(0, static_cast<int>(request.logs.size()));
    m_ui->progressBar->setValue(0);
    showProgress(0, request.logs.size());
    setExporting(true);
    // The worker hands everything back as queued calls on this window; the window waits for
    // it before it is destroyed or starts another, so `this` outlives every call.
    m_worker = std::thread([this, request = std::move(request), read = m_read] {
        // The closure owns the request and its own copy of the reader, so a later change to m_logs
        // or m_read does not reach a running export. m_stop is shared with the window, hence
        // atomic.
        kesto::ExportSummary summary;
        QString refusal;
        // An exception leaving a thread's function would end the program, so its text is carried
        // to finishExport as the refusal instead.
        try {
            const kesto::ExportCallbacks callbacks{[this](std::size_t done, std::size_t total) {
                QMetaObject::invokeMethod(
                    this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
            }};
            summary = kesto::runExport(request, read, callbacks, m_stop);
        } catch (const std::exception& failure) {
            refusal = QString::fromUtf8(failure.what());
        }
        // Posted last: queued calls from one thread to one object arrive in order, so the progress
        // reports are handled before this one.
        QMetaObject::invokeMethod(
            this, [this, summary = std::move(summary), refusal] { finishExport(summary, refusal); },
            Qt::QueuedConnection);
    });
}

void ExportDialog::showProgress(std::size_t done, std::size_t total) {
    // Zero is let through because start shows "0 / n" before the worker exists, when isExporting()
    // is still false.
    if (!isExporting() && done != 0)
        return; // a late report of an export that has ended
    // The maximum goes first, since QProgressBar ignores a value outside its range.
    m_ui->progressBar->setMaximum(static_cast<int>(total));
    m_ui->progressBar->setValue(static_cast<int>(done));
    m_ui->statusLabel->setText(Running.arg(done).arg(total));
}

void ExportDialog::finishExport(const kesto::ExportSummary& summary, const QString& refusal) {
    // Joining comes before the rest so that isExporting() is false again when exportEnded is
    // emitted; assigning a new thread to a joinable one would end the program. The wait is short,
    // as posting this call was the worker's last step.
    if (m_worker.joinable())
        m_worker.join();
    setExporting(false);
    if (!refusal.isEmpty()) {
        m_ui->statusLabel->setText(NotDone);
        kesto::currentBoxes().error(this, refusal);
    } else if (summary.cancelled) {
        m_ui->statusLabel->setText(Stopped);
    } else {
        m_ui->progressBar->setValue(m_ui->progressBar->maximum());
        // One failure is enough to withhold the success text: with two logs written and one
        // failed, the label says the export did not succeed and the box below names the failed
        // log.
        m_ui->statusLabel->setText(summary.failures.empty() && summary.logs > 0
                                       ? Done.arg(summary.logs).arg(summary.files)
                                       : NotDone);
    }
    // Kept apart from the branches above so that failures met before a stop are reported too.
    if (!summary.failures.empty()) {
        QStringList rows;
        for (std::size_t i = 0; i < summary.failures.size() && i < FailuresNamed; ++i)
            rows.append(FailureRow.arg(fromUtf8(summary.failures[i].path),
                                       fromUtf8(summary.failures[i].text)));
        // With five failures, three get a row each and a fourth row counts the other 5 - 3 = 2.
        if (summary.failures.size() > FailuresNamed)
            rows.append(MoreFailures.arg(summary.failures.size() - FailuresNamed));
        kesto::currentBoxes().error(this, rows.join(QStringLiteral("。\r\n")));
    }
    Q_EMIT exportEnded();
    // Carries out the close that reject put off, which lets exec() in exportLogs return.
    if (m_closeWhenEnded) {
        m_closeWhenEnded = false;
        QDialog::reject();
    }
}

void ExportDialog::stopExport() {
    // Only raises the flag; the form stays in its running state until finishExport arrives.
    m_stop = true;
}

// Closing the window while an export runs stops it; the window closes once it has stopped.
void ExportDialog::reject() {
    // Escape and the title bar's close command reach this through QDialog too, so they also wait
    // for the worker.
    if (isExporting()) {
        m_closeWhenEnded = true;
        stopExport();
        return;
    }
    QDialog::reject();
}
