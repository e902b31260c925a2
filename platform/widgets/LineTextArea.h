// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A read-only text area showing stored log lines, one stored line per screen line, decoded for
// the screen, while it keeps the original bytes of every line for saving, printing and
// copying. Tab stops are 8 half-width columns apart, as on paper; control bytes show as
// pictures (see ControlPictures.h), each one object character of the view's document.
//
// It holds its text view instead of being one, so that nothing but the calls below can change
// what is shown: the kept bytes and the screen cannot get out of step.
//
// Many lines given at once into an empty area are shown two screenfuls first: the rest go into
// the view in slices while the event loop is idle, so that an entry of thousands of lines
// shows at once and the window stays responsive. Whatever reads or moves through the whole
// text (the calls below, a key, a click, the wheel, the scroll bars) first puts the rest in,
// so no one meets a view that holds only part of the lines.

#include <QByteArray>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QTimer;

namespace kesto {

class LineTextArea : public QWidget {
    Q_OBJECT
public:
    explicit LineTextArea(QWidget* parent = nullptr);
    // Cuts the view's updates off first: QWidget's destructor deletes the view after this
    // area's members are gone, and a focus change on the way would still ask for the marks.
    ~LineTextArea() override;

    void clear();
    // Appends one line (its bytes and a line break). The area has no capacity limit of its
    // own (see LineTextArea.cpp), so it takes every line: the failure
    // "行を挿入できません" of a full area never arises.
    void appendLine(std::string_view bytes);
    // Appends many lines at once: many into an empty area show their start at once, the rest
    // while the event loop is idle (see above).
    void appendLines(const std::vector<std::string_view>& lines);
    int lineCount() const;
    // The bytes of line `index` as appended; an empty array outside 0..lineCount() - 1.
    QByteArray line(int index) const;
    // Every line followed by CR LF: the saved-contents format.
    QByteArray wholeText() const;
    const std::vector<QByteArray>& lines() const { return m_lines; }
    // Line `index` as the screen shows it, each control picture as the character that stands
    // for its byte (U+2400 + byte, U+2421 for DEL); an empty text outside the area.
    QString shownLine(int index) const;

    // Loads and renders the glyphs of common log text in the area's font while the event loop
    // is idle and `busy` (when given) says no, so that the first lines shown do not wait for
    // them (see GlyphWarmUp.h).
    void warmGlyphsWhileIdle(std::function<bool()> busy = {});

    // Puts the cursor on the first line and scrolls it into view.
    void scrollToStart();
    // Scrolls one page on (`direction` 1) or back (-1); false when the view was already at
    // that end, so that a reader can go on to the next text there.
    bool scrollPage(int direction);
    // The view that shows the lines, every line in it, for reading what is on screen; it
    // cannot be changed through this reference.
    const QPlainTextEdit& view() const;
    // Whether lines are still waiting to go into the view while the event loop is idle.
    bool isFilling() const;

    // Finding. Places are given in the kept bytes of a line and mapped to the characters the
    // line shows; neither call changes the text or the kept bytes.
    struct ByteSpan {
        int line = 0;   // 0-based line of the area
        int offset = 0; // first byte in the line
        int length = 0; // bytes
    };
    // Marks every span (given in line order), and `current` (when it is one of them) in a
    // stronger colour; an empty list removes the marks. clear() removes them too. Only the
    // spans on and around the lines in view are drawn as marks at a time, so that an entry
    // with a hundred thousand matches marks them as fast as one with ten.
    void markSpans(const std::vector<ByteSpan>& spans, int current = -1);
    // Selects the span and scrolls it into view. Nothing happens for a line outside the area.
    void selectSpan(const ByteSpan& span);
    // The line the cursor is on (0 for an empty area).
    int cursorLine() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lines come first: the view refers to them.
    std::vector<QByteArray> m_lines;
    QPlainTextEdit* m_view;

    // Puts the kept lines from the first one not in the view up to `end` into it.
    void putLinesInView(std::size_t end) const;
    // Puts every kept line in the view now.
    void fillView() const;
    void fillOneSlice();
    mutable std::size_t m_linesInView = 0;
    QTimer* m_filler;

    void markSpansInView();
    std::vector<ByteSpan> m_spans; // marked, in line order
    int m_currentSpan = -1;
    int m_markedFirstLine = 0; // the lines whose spans are drawn now
    int m_markedLastLine = -1;
};

} // namespace kesto
