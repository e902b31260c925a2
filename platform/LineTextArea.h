#pragma once
// A read-only text area showing stored log lines, one stored line per screen line, decoded for
// the screen, while it keeps the original bytes of every line for saving and printing.

#include <QByteArray>
#include <QPlainTextEdit>
#include <string_view>
#include <vector>

namespace kesto {

class LineTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineTextArea(QWidget* parent = nullptr);

    void Clear();
    // Appends one line (its bytes and a line break). The area has no capacity limit of its
    // own (see LineTextArea.cpp), so it takes every line: the failure
    // "行を挿入できません" of a full area never arises.
    void AppendLine(std::string_view bytes);
    // Appends many lines at once and shows them with one update (the fast path).
    void AppendLines(const std::vector<std::string_view>& lines);
    int LineCount() const;
    // The bytes of line `index` as appended; an empty array outside 0..LineCount() - 1.
    QByteArray Line(int index) const;
    // Every line followed by CR LF: the saved-contents format.
    QByteArray WholeText() const;
    const std::vector<QByteArray>& Lines() const { return StoredLines; }

private:
    std::vector<QByteArray> StoredLines;
};

} // namespace kesto
