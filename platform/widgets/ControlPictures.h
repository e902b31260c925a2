// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Control characters (00-1F and 7F) drawn legibly, on screen and on paper: the character's
// abbreviation (NUL, ESC, DEL...) in small letters on a box in the text's colour, filling a
// cell two columns wide and no higher than the text, so a line holding one keeps the height
// of the others. The letters are drawn from a pixel font of our own, crisp at the 11 to 13
// pixel faces of the windows and scaled up on paper.

#include <QColor>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>

class QPainter;
class QPlainTextEdit;
class QRectF;
class QTextCharFormat;

namespace kesto {

// Columns a control picture takes.
constexpr int ControlPictureColumns = 2;

// The control character (0x00-0x1F, 0x7F) that `shown` stands for on screen, U+2400 + byte
// or U+2421 for DEL as the decoder shows it; -1 for any other character.
int controlCharacterShownAs(QChar shown);
// The abbreviation of control character `control` ("NUL" for 0x00, "DEL" for 0x7F); an empty
// text for any other character.
QString controlAbbreviation(int control);

// Draws the picture of `control` centred in `cell`: a box in `ink` with the letters in
// `paper`. On a pixel device (`wholePixels`) the letters are scaled by whole pixels only.
void drawControlPicture(QPainter& painter, const QRectF& cell, int control, const QColor& ink,
                        const QColor& paper, bool wholePixels);

// Control pictures in a text view, as objects of the view's document: each stands in the text
// as one object replacement character (U+FFFC) with the format controlPictureFormat() gives,
// sized by the view's font and drawn in its palette. A child of the view.
class ControlPictureObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Registers the pictures with the layout of the document of `view`.
    explicit ControlPictureObjects(QPlainTextEdit& view);

    // Two columns wide and the height of the font's ascent: no higher than the text above its
    // baseline, so the line is as high as one without a picture.
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    QPlainTextEdit& m_view;
};

// The character format of the object character that shows `control`.
QTextCharFormat controlPictureFormat(int control);
// The control character an object character of a view shows, or -1.
int controlCharacterOf(const QTextFormat& format);

} // namespace kesto
