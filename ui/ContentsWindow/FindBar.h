// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The find bar at the bottom of the contents window: finds a text in the lines the text area
// keeps (their bytes, never the screen text), marks every match and selects the current one.

#include "LineTextArea.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class FindBar;
}

namespace kesto {
class LineMatcher;
}

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);
    ~FindBar() override;

    // The area whose lines are searched; set once, before the bar is opened.
    void setTextArea(kesto::LineTextArea* area) { m_area = area; }
    // Ctrl+F, F3 and Shift+F3 anywhere in `window` (the window that holds the bar and its
    // area) open the bar and find the next and the previous match.
    void addShortcutsTo(QWidget& window);

    // Shows the bar with `text` and the fold option, finds every match and makes the one at
    // `place` current (the first match after it when it is none); the text area keeps the
    // focus.
    void showMatchesAt(const QString& text, bool folded,
                       const kesto::LineTextArea::ByteSpan& place);

    // Every match in the area, in line order; empty when the bar is closed.
    const std::vector<kesto::LineTextArea::ByteSpan>& matches() const { return m_matches; }
    // Index of the current match in matches(), -1 when none.
    int currentMatch() const { return m_current; }

public Q_SLOTS:
    // Ctrl+F: shows the bar (or keeps it) and puts the focus in its text field.
    void openBar();
    // Esc: hides the bar and takes the marks away; the text area gets the focus back. The
    // contents window also closes it before it shows other lines.
    void closeBar();
    // Enter, F3 and the next button; Shift+F3 and the previous button. Both wrap around.
    void findNext();
    void findPrevious();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Finds every match of the bar's text again; the current one becomes the first at or
    // after `from` (a line and byte offset).
    void findAll(int fromLine, int fromOffset);
    void findAgain();
    void step(int direction);
    void showCurrent();
    void showCount();
    void reserveCountRoom();

    std::unique_ptr<Ui::FindBar> m_ui;
    kesto::LineTextArea* m_area = nullptr;
    std::vector<kesto::LineTextArea::ByteSpan> m_matches;
    int m_current = -1;
    QString m_problem; // why the text cannot be searched, shown in place of the count
};
