// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrintLayout.h"

#include <algorithm>

namespace kesto {
namespace {

constexpr char16_t Tab = 0x09;
constexpr char16_t LineFeed = 0x0A;
constexpr char16_t FormFeed = 0x0C;
constexpr char16_t CarriageReturn = 0x0D;

constexpr int ColumnsPerTab = 8;
constexpr int ColumnsPerControlPicture = 2;

bool isControl(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

class Layouter {
public:
    explicit Layouter(const PrintMetrics& metrics) : m_metrics(metrics) {}

    void addLine(const QString& line) {
        QString segment;
        for (const QChar ch : line) {
            const char16_t c = ch.unicode();
            if (!isControl(c)) {
                segment += ch;
                continue;
            }
            write(segment);
            segment.clear();
            if (c != Tab && c != LineFeed && c != FormFeed && c != CarriageReturn)
                writeControlPicture(ch);
            else if (c == Tab)
                nextTabStop();
            else if (c == LineFeed)
                endPrintedLine();
            else if (c == FormFeed)
                newPage();
            // A CR does nothing.
        }
        write(segment);
        endPrintedLine();
    }

    PrintPages result() {
        // Pages begun after the last text (by the page rule or a final form feed) stay blank
        // and are not printed.
        m_pages.pageCount = m_pages.runs.empty() ? 1 : m_pages.runs.back().page + 1;
        return std::move(m_pages);
    }

private:
    // Writes a run of text at the position, cut at the right edge as often as needed.
    void write(QString text) {
        while (!text.isEmpty()) {
            const int room = m_metrics.pageWidth - m_x;
            const int width = m_metrics.textWidth(text);
            if (width <= room) {
                place(text, width);
                return;
            }
            qsizetype fits = fittingLength(text, room);
            if (fits == 0 && m_x == 0) {
                // Not even one character fits at the left edge: print it anyway, so that
                // every character is printed and the layout always moves on.
                fits = text[0].isHighSurrogate() && text.size() > 1 ? 2 : 1;
            }
            if (fits > 0) {
                const QString head = text.first(fits);
                place(head, m_metrics.textWidth(head));
                text.remove(0, fits);
            }
            endPrintedLine();
        }
    }

    // A picture is one character: it moves to the next line when it does not fit, unless it
    // is at the left edge already.
    void writeControlPicture(QChar c) {
        const int width = qRound(ColumnsPerControlPicture * m_metrics.halfWidthAdvance);
        if (m_x > 0 && m_x + width > m_metrics.pageWidth)
            endPrintedLine();
        m_pages.runs.push_back({m_page, m_x, m_y, QString(c), true});
        m_x += width;
        m_lineHasText = true;
    }

    // The longest head of `text` no wider than `room`, never splitting a surrogate pair.
    qsizetype fittingLength(const QString& text, int room) const {
        qsizetype low = 0;            // fits
        qsizetype high = text.size(); // does not fit
        while (high - low > 1) {
            const qsizetype middle = (low + high) / 2;
            if (m_metrics.textWidth(text.first(middle)) <= room)
                low = middle;
            else
                high = middle;
        }
        if (low > 0 && text[low - 1].isHighSurrogate())
            --low;
        return low;
    }

    void place(const QString& text, int width) {
        m_pages.runs.push_back({m_page, m_x, m_y, text});
        m_x += width;
        m_lineHasText = true;
    }

    void nextTabStop() {
        const qreal column = m_metrics.halfWidthAdvance;
        if (column <= 0)
            return;
        const int at = qRound(m_x / column);
        const int stop = (at / ColumnsPerTab + 1) * ColumnsPerTab;
        m_x = std::max(m_x + 1, qRound(stop * column));
    }

    // The height of the printed line just ended is also what the page rule measures.
    void endPrintedLine() {
        const int height = m_lineHasText ? m_metrics.textHeight + 2 : m_metrics.charHeight;
        m_y += height;
        m_x = 0;
        m_lineHasText = false;
        if (m_y > m_metrics.pageHeight - 2 * height)
            newPage();
    }

    void newPage() {
        ++m_page;
        m_x = 0;
        m_y = 0;
        m_lineHasText = false;
    }

    const PrintMetrics& m_metrics;
    PrintPages m_pages;
    int m_page = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_lineHasText = false;
};

} // namespace

PrintPages layoutForPrint(const std::vector<QString>& lines, const PrintMetrics& metrics) {
    Layouter layout(metrics);
    for (const QString& line : lines)
        layout.addLine(line);
    return layout.result();
}

std::vector<int> printedPageOrder(int pageCount, const PrintCopies& copies) {
    std::vector<int> pages(static_cast<std::size_t>(std::max(pageCount, 0)));
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = static_cast<int>(i);
    if (copies.reverse)
        std::reverse(pages.begin(), pages.end());
    const int count = std::max(copies.copies, 1);
    std::vector<int> order;
    order.reserve(pages.size() * static_cast<std::size_t>(count + 1));
    if (!copies.collate) {
        for (const int page : pages)
            order.insert(order.end(), static_cast<std::size_t>(count), page);
        return order;
    }
    for (int copy = 0; copy < count; ++copy) {
        if (copy > 0 && copies.twoSided && pages.size() % 2 == 1)
            order.push_back(-1);
        order.insert(order.end(), pages.begin(), pages.end());
    }
    return order;
}

} // namespace kesto
