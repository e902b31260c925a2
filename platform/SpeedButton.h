#pragma once
// A flat tool button whose glyph file holds the normal and the disabled image side by side,
// with the colour of the lower-left pixel transparent, and a "short|long" hint.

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

// The two halves of a glyph file's hint.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

} // namespace kesto
