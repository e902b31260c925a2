// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A push button that lays out its glyph and caption the old way: the glyph a fixed margin from
// the left edge, the caption centred in the space to the right of it. Qt centres the pair
// together instead.

#include <QPushButton>

namespace kesto {

class BitmapButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int margin READ margin WRITE setMargin)

public:
    explicit BitmapButton(QWidget* parent = nullptr);

    int margin() const { return m_glyphMargin; }
    void setMargin(int margin);

    // Where paintEvent draws the glyph and the caption.
    QRect glyphRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_glyphMargin = 2;
};

} // namespace kesto
