// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FindBar.h"

#include "LineMatcher.h"
#include "ui_FindBar.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <string_view>

namespace {

const QString NotFound = QStringLiteral("見つかりません");
// The widest count the bar makes room for.
constexpr int WidestCount = 99'999;

QString countText(int current, std::size_t matches) {
    const QLocale locale;
    return locale.toString(current) + QStringLiteral(" / ") +
           locale.toString(static_cast<qulonglong>(matches));
}

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::FindBar>()) {
    m_ui->setupUi(this);
    setFocusProxy(m_ui->findText);
    // A changed text or option finds again from the match the user is at (or the cursor), so
    // that typing on narrows the search where it stands.
    connect(m_ui->findText, &QLineEdit::textEdited, this, &FindBar::findAgain);
    connect(m_ui->foldOption, &QCheckBox::toggled, this, &FindBar::findAgain);
    connect(m_ui->nextButton, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_ui->previousButton, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_ui->closeFindButton, &QToolButton::clicked, this, &FindBar::closeBar);
    reserveCountRoom();
    // Hidden until Ctrl+F: the contents window looks as it always did.
    hide();
}

FindBar::~FindBar() = default;

// The count has the room of its longest text, in the face it is drawn in, so that nothing in
// the bar moves as it changes.
void FindBar::reserveCountRoom() {
    const QFontMetrics metrics = m_ui->matchCount->fontMetrics();
    m_ui->matchCount->setMinimumWidth(
        std::max(metrics.horizontalAdvance(countText(WidestCount, WidestCount)),
                 metrics.horizontalAdvance(NotFound)) +
        2 * m_ui->matchCount->margin() + 4);
}

void FindBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        reserveCountRoom();
    QWidget::changeEvent(event);
}

void FindBar::findAgain() {
    if (m_current >= 0) {
        const kesto::LineTextArea::ByteSpan at = m_matches[static_cast<std::size_t>(m_current)];
        findAll(at.line, at.offset);
    } else {
        findAll(m_area ? m_area->cursorLine() : 0, 0);
    }
}

void FindBar::addShortcutsTo(QWidget& window) {
    connect(new QShortcut(QKeySequence::Find, &window), &QShortcut::activated, this,
            &FindBar::openBar);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), &window), &QShortcut::activated, this,
            &FindBar::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &window), &QShortcut::activated,
            this, &FindBar::findPrevious);
}

void FindBar::openBar() {
    const bool wasHidden = isHidden();
    show();
    m_ui->findText->setFocus(Qt::ShortcutFocusReason);
    m_ui->findText->selectAll();
    if (wasHidden)
        findAll(m_area ? m_area->cursorLine() : 0, 0);
}

void FindBar::showMatchesAt(const QString& text, bool folded,
                            const kesto::LineTextArea::ByteSpan& place) {
    show();
    m_ui->findText->setText(text);
    {
        const QSignalBlocker quiet(m_ui->foldOption);
        m_ui->foldOption->setChecked(folded);
    }
    findAll(place.line, place.offset);
    if (!m_area)
        return;
    // The place the search found is selected even where the bar finds no match there (the
    // file changed after it was searched).
    const bool atPlace = m_current >= 0 &&
                         m_matches[static_cast<std::size_t>(m_current)].line == place.line &&
                         m_matches[static_cast<std::size_t>(m_current)].offset == place.offset;
    if (!atPlace)
        m_area->selectSpan(place);
    m_area->setFocus();
}

void FindBar::closeBar() {
    hide();
    m_matches.clear();
    m_current = -1;
    if (m_area) {
        m_area->markSpans({});
        m_area->setFocus();
    }
}

void FindBar::findNext() {
    step(+1);
}

void FindBar::findPrevious() {
    step(-1);
}

void FindBar::step(int direction) {
    if (isHidden()) {
        openBar(); // which makes the first match after the cursor current
        return;
    }
    if (m_matches.empty())
        return;
    const int count = static_cast<int>(m_matches.size());
    m_current = (m_current + direction + count) % count;
    showCurrent();
}

void FindBar::findAll(int fromLine, int fromOffset) {
    // Where the selection was: with no match left, it shrinks to its start there, so that no
    // old match stays highlighted as if it were one.
    const std::optional<kesto::LineTextArea::ByteSpan> selected =
        m_current >= 0 ? std::optional(m_matches[static_cast<std::size_t>(m_current)])
                       : std::nullopt;
    m_matches.clear();
    m_current = -1;
    m_problem.clear();
    const QString text = m_ui->findText->text();
    if (m_area && !text.isEmpty()) {
        const kesto::MatcherOrProblem made =
            kesto::makeLineMatcher(text, m_ui->foldOption->isChecked());
        if (!made.matcher) {
            m_problem = made.problem;
        } else {
            const std::vector<QByteArray>& lines = m_area->lines();
            for (std::size_t line = 0; line < lines.size(); ++line) {
                const std::string_view bytes(lines[line].constData(),
                                             static_cast<std::size_t>(lines[line].size()));
                for (const kesto::LineMatch& match : made.matcher->findAll(bytes))
                    m_matches.push_back({static_cast<int>(line), static_cast<int>(match.offset),
                                         static_cast<int>(match.length)});
            }
        }
    }
    for (std::size_t i = 0; i < m_matches.size() && m_current < 0; ++i) {
        const kesto::LineTextArea::ByteSpan& match = m_matches[i];
        if (match.line > fromLine || (match.line == fromLine && match.offset >= fromOffset))
            m_current = static_cast<int>(i);
    }
    if (m_current < 0 && !m_matches.empty())
        m_current = 0; // past the last match: wrap to the first
    if (m_matches.empty() && m_area)
        m_area->selectSpan(selected
                               ? kesto::LineTextArea::ByteSpan{selected->line, selected->offset, 0}
                               : kesto::LineTextArea::ByteSpan{fromLine, 0, 0});
    showCurrent();
}

void FindBar::showCurrent() {
    if (m_area) {
        m_area->markSpans(m_matches, m_current);
        if (m_current >= 0)
            m_area->selectSpan(m_matches[static_cast<std::size_t>(m_current)]);
    }
    showCount();
}

void FindBar::showCount() {
    // The count takes the room the bar has left and never widens the window; a refusal too
    // long for it is shown whole as its tooltip.
    m_ui->matchCount->setToolTip(m_problem);
    if (!m_problem.isEmpty())
        m_ui->matchCount->setText(m_problem);
    else if (m_ui->findText->text().isEmpty())
        m_ui->matchCount->clear();
    else if (m_matches.empty())
        m_ui->matchCount->setText(NotFound);
    else
        m_ui->matchCount->setText(countText(m_current + 1, m_matches.size()));
}

// Enter goes on to the next match (Shift+Enter back), Esc closes the bar. Both are taken here
// so that the contents window never sees them while the bar has the focus: its own Esc would
// close the window, and Enter would press a default button.
void FindBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        event->accept();
        return;
    case Qt::Key_Escape:
        closeBar();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
