// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineTextArea.h"

#include "ControlPictures.h"
#include "Cp932.h"
#include "DecodedPosition.h"
#include "GlyphWarmUp.h"
#include "SavedContents.h"
#include "TabStops.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kesto {
namespace {

// The view of the lines. What it copies (to the clipboard or by dragging) is the real text of
// the bytes, not the symbols that stand in for control bytes on screen: a control byte is
// the control character itself (an LF byte a line break), and a byte that does not decode is
// U+FFFD, as on screen. Each byte decodes to as many characters either way, so a position on
// screen is a position in the real text of the same line.
class LineView : public QPlainTextEdit {
public:
    LineView(const std::vector<QByteArray>& lines, QWidget* parent)
        : QPlainTextEdit(parent), m_lines(lines) {}

protected:
    QMimeData* createMimeDataFromSelection() const override {
        auto* copied = new QMimeData;
        copied->setText(realText(textCursor()));
        return copied;
    }

private:
    QString realText(const QTextCursor& selection) const {
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        QString text;
        for (QTextBlock block = document()->findBlock(start); block.isValid();
             block = block.next()) {
            if (block.position() > end)
                break;
            const auto number = static_cast<std::size_t>(block.blockNumber());
            if (number >= m_lines.size())
                break;
            if (!text.isEmpty() || block.position() > start)
                text += QChar::LineFeed;
            const QString line = decodeCp932(m_lines[number], ControlBytes::Keep);
            const int from = std::max(0, start - block.position());
            const int to = std::min(static_cast<int>(line.size()), end - block.position());
            text += line.mid(from, std::max(0, to - from));
        }
        return text;
    }

    const std::vector<QByteArray>& m_lines;
};

// A control picture of the view: the control character it shows, at a position of the
// document.
struct Picture {
    int position = 0;
    int control = 0;
};

// The text of a line as the view holds it: the decoded line with each control picture an
// object replacement character, one character as before, so that positions in the line stay
// the same. Where the pictures are is added to `pictures`, for a line that will start at
// `start` in the document.
QString viewText(std::string_view bytes, int start, std::vector<Picture>& pictures) {
    QString text = decodeCp932(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int control = controlCharacterShownAs(text.at(i));
        if (control < 0)
            continue;
        text[i] = QChar::ObjectReplacementCharacter;
        pictures.push_back({start + static_cast<int>(i), control});
    }
    return text;
}

// Gives the object characters of `pictures` their formats, as one edit.
void formatPictures(QTextDocument& document, const std::vector<Picture>& pictures) {
    if (pictures.empty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Picture& picture : pictures) {
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(controlPictureFormat(picture.control));
    }
    cursor.endEditBlock();
}

// An empty area given many lines shows two screenfuls of them first, and at least this many;
// the rest so many at a time, each slice a few milliseconds of the event loop.
constexpr std::size_t FewestShownAtOnce = 64;
constexpr std::size_t LinesPerSlice = 512;

} // namespace

// Capacity: QPlainTextEdit sets no limit of its own (maximumBlockCount 0), and the largest
// entry a log can give is 11999 lines of 255 bytes, about 3 MB of text, which it shows
// without trouble. So the area takes every line; only running out of memory could refuse one,
// and that ends the program rather than the command.
LineTextArea::LineTextArea(QWidget* parent)
    : QWidget(parent), m_view(new LineView(m_lines, this)), m_filler(new QTimer(this)) {
    m_view->setObjectName(QStringLiteral("lineView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setUndoRedoEnabled(false);
    // Log lines are Japanese and Latin text in one fixed-pitch face: nothing in them needs
    // OpenType shaping, which took a third of the time of showing an entry. Qt still shapes the
    // scripts that cannot do without it. Only this property is set: the face and size come
    // from the window as before.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    m_view->setFont(unshaped);
    // Read-only, but the user can still select with the mouse and the keys.
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    keepTabStopsAtEightCharacters(*m_view);
    new ControlPictureObjects(*m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // The view scrolls its scroll bar with the bar's signals blocked, so the marks follow its
    // update requests instead (a scroll is one); most of them find the marks drawn already.
    connect(m_view, &QPlainTextEdit::updateRequest, this, [this] {
        if (!m_spans.empty())
            markSpansInView();
    });
    m_filler->setInterval(0);
    connect(m_filler, &QTimer::timeout, this, &LineTextArea::fillOneSlice);
    for (QObject* watched :
         std::initializer_list<QObject*>{m_view, m_view->viewport(), m_view->verticalScrollBar(),
                                         m_view->horizontalScrollBar()})
        watched->installEventFilter(this);
}

void LineTextArea::warmGlyphsWhileIdle(std::function<bool()> busy) {
    kesto::warmGlyphsWhileIdle(*m_view, std::move(busy));
}

LineTextArea::~LineTextArea() {
    disconnect(m_view, nullptr, this, nullptr);
}

void LineTextArea::clear() {
    m_filler->stop();
    m_lines.clear();
    m_linesInView = 0;
    m_spans.clear();
    m_currentSpan = -1;
    m_view->setExtraSelections({});
    m_view->clear();
}

void LineTextArea::scrollToStart() {
    m_view->moveCursor(QTextCursor::Start);
    m_view->ensureCursorVisible();
}

bool LineTextArea::scrollPage(int direction) {
    fillView();
    QScrollBar* bar = m_view->verticalScrollBar();
    const int before = bar->value();
    bar->triggerAction(direction > 0 ? QAbstractSlider::SliderPageStepAdd
                                     : QAbstractSlider::SliderPageStepSub);
    return bar->value() != before;
}

// Control bytes show as pictures, so no decoded line holds a line break of its own: one
// stored line is one block of the document.
void LineTextArea::appendLine(std::string_view bytes) {
    appendLines({bytes});
}

void LineTextArea::appendLines(const std::vector<std::string_view>& lines) {
    if (lines.empty())
        return;
    m_lines.reserve(m_lines.size() + lines.size());
    for (const std::string_view line : lines)
        m_lines.emplace_back(line.data(), static_cast<qsizetype>(line.size()));
    if (m_filler->isActive())
        return; // the filler gets to them in turn
    const std::size_t atOnce =
        std::max(FewestShownAtOnce,
                 2 * static_cast<std::size_t>(m_view->viewport()->height() /
                                              std::max(1, m_view->fontMetrics().lineSpacing())));
    if (m_linesInView == 0 && m_lines.size() > atOnce) {
        putLinesInView(atOnce);
        m_filler->start();
        return;
    }
    putLinesInView(m_lines.size());
}

void LineTextArea::putLinesInView(std::size_t end) const {
    const std::size_t from = m_linesInView;
    if (end <= from)
        return;
    qsizetype size = 0;
    for (std::size_t i = from; i < end; ++i)
        size += m_lines[i].size() + 1;
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    // A new block after the last one, unless the view is empty: then its one empty block is
    // replaced.
    const int start = from == 0 ? 0 : cursor.position() + 1;
    QString text;
    text.reserve(size);
    std::vector<Picture> pictures;
    for (std::size_t i = from; i < end; ++i) {
        if (i > from)
            text += QChar::LineFeed;
        const QByteArray& line = m_lines[i];
        text += viewText(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                         start + static_cast<int>(text.size()), pictures);
    }
    if (from == 0) {
        m_view->setPlainText(text);
    } else {
        cursor.insertBlock();
        cursor.insertText(text);
    }
    formatPictures(*m_view->document(), pictures);
    m_linesInView = end;
}

void LineTextArea::fillView() const {
    m_filler->stop();
    putLinesInView(m_lines.size());
}

void LineTextArea::fillOneSlice() {
    putLinesInView(std::min(m_lines.size(), m_linesInView + LinesPerSlice));
    if (m_linesInView == m_lines.size())
        m_filler->stop();
}

bool LineTextArea::isFilling() const {
    return m_filler->isActive();
}

const QPlainTextEdit& LineTextArea::view() const {
    fillView();
    return *m_view;
}

// What moves through the text or reads it as a whole gets every line first.
bool LineTextArea::eventFilter(QObject* watched, QEvent* event) {
    if (m_filler->isActive()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            fillView();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int LineTextArea::lineCount() const {
    return static_cast<int>(m_lines.size());
}

QByteArray LineTextArea::line(int index) const {
    if (index < 0 || index >= lineCount())
        return {};
    return m_lines[static_cast<std::size_t>(index)];
}

QString LineTextArea::shownLine(int index) const {
    if (index < 0 || index >= lineCount())
        return {};
    fillView();
    const QTextBlock block = m_view->document()->findBlockByNumber(index);
    QString shown;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QString text = fragment.fragment().text();
        const int control = controlCharacterOf(fragment.fragment().charFormat());
        if (control < 0) {
            shown += text;
            continue;
        }
        const QChar picture(static_cast<char16_t>(control == 0x7F ? 0x2421 : 0x2400 + control));
        shown += QString(text.size(), picture);
    }
    return shown;
}

QByteArray LineTextArea::wholeText() const {
    return QByteArray::fromStdString(savedContents(m_lines));
}

namespace {

// Marks for every match and for the one the user is at.
const QColor MatchColour(255, 236, 139);
const QColor CurrentMatchColour(255, 165, 64);
constexpr int MarkedLinesAround = 100;

// The screen position of byte `offset` of a kept line.
int screenPosition(const QByteArray& line, int offset) {
    return static_cast<int>(
        decodedPosition(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                        static_cast<std::size_t>(std::max(offset, 0))));
}

// A cursor over the characters that show the bytes of `span`, or a null cursor.
QTextCursor cursorOver(QTextDocument& document, const std::vector<QByteArray>& lines,
                       const LineTextArea::ByteSpan& span) {
    if (span.line < 0 || span.line >= static_cast<int>(lines.size()))
        return {};
    const QByteArray& line = lines[static_cast<std::size_t>(span.line)];
    const QTextBlock block = document.findBlockByNumber(span.line);
    if (!block.isValid())
        return {};
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + screenPosition(line, span.offset));
    cursor.setPosition(block.position() + screenPosition(line, span.offset + span.length),
                       QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

void LineTextArea::markSpans(const std::vector<ByteSpan>& spans, int current) {
    fillView();
    m_spans = spans;
    m_currentSpan = current;
    m_markedLastLine = -1;
    markSpansInView();
}

// The spans of the lines in view and of as many again above and below, so that scrolling by a
// page or two finds its marks drawn already; scrolling further draws the next ones.
void LineTextArea::markSpansInView() {
    // Without wrapping, one stored line is one line of the view, and the vertical scroll bar
    // counts lines: its value is the first line in view.
    const int top = m_view->verticalScrollBar()->value();
    const int bottom =
        top + m_view->viewport()->height() / std::max(1, m_view->fontMetrics().lineSpacing());
    if (!m_spans.empty() && top >= m_markedFirstLine && bottom <= m_markedLastLine)
        return;
    const int margin = MarkedLinesAround + (bottom - top);
    m_markedFirstLine = std::max(0, top - margin);
    m_markedLastLine = bottom + margin;

    const auto byLine = [](const ByteSpan& span, int line) { return span.line < line; };
    const auto first = std::lower_bound(m_spans.begin(), m_spans.end(), m_markedFirstLine, byLine);
    const auto last = std::lower_bound(first, m_spans.end(), m_markedLastLine + 1, byLine);
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(static_cast<qsizetype>(last - first));
    for (auto span = first; span != last; ++span) {
        QTextCursor cursor = cursorOver(*m_view->document(), m_lines, *span);
        if (cursor.isNull())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        mark.format.setBackground(span - m_spans.begin() == m_currentSpan ? CurrentMatchColour
                                                                          : MatchColour);
        marks.append(mark);
    }
    m_view->setExtraSelections(marks);
}

void LineTextArea::selectSpan(const ByteSpan& span) {
    fillView();
    const QTextCursor cursor = cursorOver(*m_view->document(), m_lines, span);
    if (cursor.isNull())
        return;
    m_view->setTextCursor(cursor);
    m_view->ensureCursorVisible();
}

int LineTextArea::cursorLine() const {
    return m_view->textCursor().blockNumber();
}

} // namespace kesto
