#pragma once
// A flat tool button whose glyph file holds the normal and the disabled image side by side,
// with the colour of the lower-left pixel transparent, and a "short|long" hint.

#include <QIcon>
#include <QToolButton>

namespace kesto {

class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(QString hint READ Hint WRITE SetHint)

public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QString Glyph() const { return GlyphPath; }
    // Loads a glyph file (resource path). The left half is the normal image, the right half
    // the disabled one.
    void SetGlyph(const QString& path);

    QString Hint() const { return HintText; }
    // "short|long": the tooltip shows the short form, the status line the long form. Without
    // a bar the text serves as both.
    void SetHint(const QString& hint);

private:
    QString GlyphPath;
    QString HintText;
};

// The icon of a glyph file: the left half for the normal state, the right half for the
// disabled one, the lower-left pixel's colour transparent. Null when the file cannot be read.
// Also serves buttons other than speed buttons (the about box's OK button).
QIcon GlyphIcon(const QString& path);

// The two halves of a hint.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

} // namespace kesto
