#include "platform/PrintLayout.h"

namespace kesto {
namespace {

constexpr char16_t Tab = 0x09;
constexpr char16_t LineFeed = 0x0A;
constexpr char16_t FormFeed = 0x0C;
constexpr char16_t CarriageReturn = 0x0D;

// Other control characters are printed as the symbols the screen shows for them.
QChar Printable(char16_t c) {
    if (c == 0x7F)
        return QChar(0x2421);
    if (c < 0x20)
        return QChar(static_cast<char16_t>(0x2400 + c));
    return QChar(c);
}

class Layout {
public:
    explicit Layout(const PrintMetrics& metrics) : Metrics(metrics) {}

    void AddLine(const QString& line) {
        QString segment;
        for (const QChar ch : line) {
            const char16_t c = ch.unicode();
            if (c != Tab && c != LineFeed && c != FormFeed && c != CarriageReturn) {
                segment += Printable(c);
                continue;
            }
            Write(segment);
            segment.clear();
            if (c == Tab)
                NextTabStop();
            else if (c == LineFeed)
                EndPrintedLine();
            else if (c == FormFeed)
                NewPage();
            // A CR does nothing.
        }
        Write(segment);
        EndPrintedLine();
    }

    PrintPages Result() {
        // Pages begun after the last text (by the page rule or a final form feed) stay blank
        // and are not printed.
        Pages.PageCount = Pages.Runs.empty() ? 1 : Pages.Runs.back().Page + 1;
        return std::move(Pages);
    }

private:
    // Writes a run of text at the position, cut at the right edge as often as needed.
    void Write(QString text) {
        while (!text.isEmpty()) {
            const int room = Metrics.PageWidth - X;
            const int width = Metrics.TextWidth(text);
            if (width <= room) {
                Place(text, width);
                return;
            }
            qsizetype fits = FittingLength(text, room);
            if (fits == 0 && X == 0) {
                // Not even one character fits at the left edge: print it anyway, so that
                // every character is printed and the layout always moves on.
                fits = text[0].isHighSurrogate() && text.size() > 1 ? 2 : 1;
            }
            if (fits > 0) {
                const QString head = text.first(fits);
                Place(head, Metrics.TextWidth(head));
                text.remove(0, fits);
            }
            EndPrintedLine();
        }
    }

    // The longest head of `text` no wider than `room`, never splitting a surrogate pair.
    qsizetype FittingLength(const QString& text, int room) const {
        qsizetype low = 0;            // fits
        qsizetype high = text.size(); // does not fit
        while (high - low > 1) {
            const qsizetype middle = (low + high) / 2;
            if (Metrics.TextWidth(text.first(middle)) <= room)
                low = middle;
            else
                high = middle;
        }
        if (low > 0 && text[low - 1].isHighSurrogate())
            --low;
        return low;
    }

    void Place(const QString& text, int width) {
        Pages.Runs.push_back({Page, X, Y, text});
        X += width;
        LineHasText = true;
    }

    void NextTabStop() {
        const int stop = 8 * Metrics.AverageCharWidth;
        if (stop > 0)
            X = (X / stop + 1) * stop;
    }

    // The height of the printed line just ended is also what the page rule measures.
    void EndPrintedLine() {
        const int height = LineHasText ? Metrics.TextHeight + 2 : Metrics.CharHeight;
        Y += height;
        X = 0;
        LineHasText = false;
        if (Y > Metrics.PageHeight - 2 * height)
            NewPage();
    }

    void NewPage() {
        ++Page;
        X = 0;
        Y = 0;
        LineHasText = false;
    }

    const PrintMetrics& Metrics;
    PrintPages Pages;
    int Page = 0;
    int X = 0;
    int Y = 0;
    bool LineHasText = false;
};

} // namespace

PrintPages LayoutForPrint(const std::vector<QString>& lines, const PrintMetrics& metrics) {
    Layout layout(metrics);
    for (const QString& line : lines)
        layout.AddLine(line);
    return layout.Result();
}

} // namespace kesto
