// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Draws stored lines on a printer by the print layout.

#include "PrintLayout.h"

#include <QByteArray>
#include <QFont>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace kesto {

class PrintDialog;

// Prints `lines` (code page 932 bytes) on `printer` in `font`. Throws Failure
// ("選択したプリンタは有効ではありません") when the printer cannot be opened, and "印刷中"
// when a print of this application is still running. A print to a PDF file that cannot be
// written throws Failure with the I/O error text and leaves no partly written file.
void printLines(QPrinter& printer, const std::vector<QByteArray>& lines, const QFont& font);

// What the print commands of the windows that show an entry do: ask `dialog`, then print
// `lines` in the entries' printing face, any failure shown in the error box over `window`.
// The lines are the caller's copy: the window answers the user while the job runs and may
// show other lines by then.
void printEntryLines(QWidget* window, PrintDialog& dialog, const std::vector<QByteArray>& lines);

// The print layout's metrics for the font set on `painter`, on its device.
PrintMetrics printMetricsOf(const QPainter& painter);

} // namespace kesto
