#include "platform/LineTextArea.h"

#include "platform/Cp932.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kesto {

// Capacity: QPlainTextEdit sets no limit of its own (maximumBlockCount 0), and the largest
// entry a log can give is 11999 lines of 255 bytes, about 3 MB of text, which it shows
// without trouble. So the area takes every line; only running out of memory could refuse one,
// and that ends the program rather than the command.
LineTextArea::LineTextArea(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    // Read-only, but the user can still select with the mouse and the keys.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void LineTextArea::Clear() {
    StoredLines.clear();
    clear();
}

// Control bytes show as symbols, so no decoded line holds a line break of its own: one stored
// line is one block of the document.
void LineTextArea::AppendLine(std::string_view bytes) {
    const QString text = DecodeCp932(bytes);
    StoredLines.emplace_back(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (StoredLines.size() > 1)
        cursor.insertBlock();
    cursor.insertText(text);
}

void LineTextArea::AppendLines(const std::vector<std::string_view>& lines) {
    if (lines.empty())
        return;
    const bool wasEmpty = StoredLines.empty();
    qsizetype size = 0;
    for (const std::string_view line : lines)
        size += static_cast<qsizetype>(line.size()) + 1;
    QString text;
    text.reserve(size);
    StoredLines.reserve(StoredLines.size() + lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QChar::LineFeed;
        text += DecodeCp932(lines[i]);
        StoredLines.emplace_back(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    if (wasEmpty) {
        setPlainText(text);
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(text);
}

int LineTextArea::LineCount() const {
    return static_cast<int>(StoredLines.size());
}

QByteArray LineTextArea::Line(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    return StoredLines[static_cast<std::size_t>(index)];
}

QByteArray LineTextArea::WholeText() const {
    qsizetype size = 0;
    for (const QByteArray& line : StoredLines)
        size += line.size() + 2;
    QByteArray whole;
    whole.reserve(size);
    for (const QByteArray& line : StoredLines) {
        whole += line;
        whole += "\r\n";
    }
    return whole;
}

} // namespace kesto
