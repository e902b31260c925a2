// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A raised tool button whose glyph file holds the normal and the disabled image side by side,
// with the colour of the lower-left pixel transparent, and a "short|long" hint.

#include <QIcon>
#include <QToolButton>

namespace kesto {

class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QString hint READ hint WRITE setHint)

public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QString glyph() const { return m_glyphPath; }
    // Loads a glyph file (resource path). The left half is the normal image, the right half
    // the disabled one.
    void setGlyph(const QString& path);

    QString hint() const { return m_hintText; }
    // "short|long": the tooltip shows the short form, the status line the long form. Without
    // a bar the text serves as both.
    void setHint(const QString& hint);

private:
    QString m_glyphPath;
    QString m_hintText;
};

// The icon of a glyph file: the left half for the normal state, the right half for the
// disabled one, the lower-left pixel's colour transparent. Null when the file cannot be read.
// Also serves buttons other than speed buttons (the about box's OK button).
QIcon glyphIcon(const QString& path);

// The two halves of a hint.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);

} // namespace kesto
