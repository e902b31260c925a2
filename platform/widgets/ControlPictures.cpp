// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlPictures.h"

#include "TabStops.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cmath>

namespace kesto {
namespace {

// Turns control characters into small boxed abbreviations. controlAbbreviation() looks the letters
// up here, by the byte itself for 00 to 1F and in the last entry for 7F, and drawControlPicture()
// paints them from the pixel font in Letters. In a text view, controlPictureFormat() stores the
// byte in a character format; once a ControlPictureObjects has registered with the document's
// layout, the layout asks it for the size and has it draw, and controlCharacterOf() reads the byte
// back.
constexpr std::array<const char*, 33> Abbreviations = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "DEL"};

// Letters 3 pixels wide and 5 high, one row a string, '#' inked. Three letters and their two
// gaps take 11 pixels: with a pixel of box either side they fill the 13 pixels of two columns
// of a 13 pixel face.
constexpr int LetterWidth = 3;
constexpr int LetterHeight = 5;
constexpr int BoxWidth = 3 * LetterWidth + 2 + 2; // in letter pixels
// The 5 letter rows with 2 rows of box above and 2 below, 9 in all.
constexpr int BoxHeight = LetterHeight + 4;

struct Letter {
    char name;
    std::array<const char*, LetterHeight> rows;
};

// Holds just the letters and digits the abbreviations use. A new abbreviation with another one,
// such as P, needs an entry here, or drawControlPicture() leaves a gap in its place.
constexpr Letter Letters[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'Q', {".#.", "#.#", "#.#", ".#.", "..#"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
};

// Qt leaves the numbers from UserObject and UserProperty upwards to applications, so these cannot
// clash with its own. The format and the registered handler must use the same object type.
constexpr int PictureObject = QTextFormat::UserObject + 1;
constexpr int ControlCharacter = QTextFormat::UserProperty + 1;

const Letter* letterFor(char name) {
    for (const Letter& letter : Letters)
        if (letter.name == name)
            return &letter;
    return nullptr;
}

} // namespace

int controlCharacterShownAs(QChar shown) {
    const char16_t c = shown.unicode();
    // U+241B gives 1B, which is ESC. U+2420 lies between the two accepted cases and gives -1.
    if (c >= 0x2400 && c < 0x2420)
        return c - 0x2400;
    if (c == 0x2421)
        return 0x7F;
    return -1;
}

QString controlAbbreviation(int control) {
    // The range test must come before the cast, as callers may pass the -1 that means no control
    // character.
    if (control >= 0 && control < 0x20)
        return QString::fromLatin1(Abbreviations[static_cast<std::size_t>(control)]);
    if (control == 0x7F)
        return QString::fromLatin1(Abbreviations.back());
    return {};
}

void drawControlPicture(QPainter& painter, const QRectF& cell, int control, const QColor& ink,
                        const QColor& paper, bool wholePixels) {
    const QString letters = controlAbbreviation(control);
    if (letters.isEmpty())
        return;
    // The tighter direction decides the scale: a cell of 27 by 20 gives the smaller of 2.07 and
    // 2.22, cut to 2 on a pixel device. There it never drops below 1, so in a cell under 13 by 9
    // the box reaches past the edges.
    qreal unit = std::min(cell.width() / BoxWidth, cell.height() / BoxHeight);
    if (wholePixels)
        unit = std::max<qreal>(1, std::floor(unit));
    const auto snap = [wholePixels](qreal value) {
        return wholePixels ? std::round(value) : value;
    };
    const QRectF box(snap(cell.center().x() - BoxWidth * unit / 2),
                     snap(cell.center().y() - BoxHeight * unit / 2), BoxWidth * unit,
                     BoxHeight * unit);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, !wholePixels);
    // The corners are cut, so that two pictures side by side stay two boxes.
    painter.setBrush(ink);
    // This rectangle leaves out the first and last columns and the next one the first and last
    // rows, so together they miss only the four corners.
    painter.drawRect(box.adjusted(unit, 0, -unit, 0));
    painter.drawRect(box.adjusted(0, unit, 0, -unit));

    painter.setBrush(paper);
    const qsizetype count = letters.size();
    // Two letters take 2 * 3 + 1 = 7 units and start 3 units into the box of 13; three take 11 and
    // start 1 unit in.
    const qreal textWidth = (count * LetterWidth + (count - 1)) * unit;
    const qreal left = snap(box.center().x() - textWidth / 2);
    const qreal top = box.top() + 2 * unit;
    for (qsizetype i = 0; i < count; ++i) {
        const Letter* letter = letterFor(static_cast<char>(letters.at(i).unicode()));
        if (!letter)
            continue;
        const qreal x = left + static_cast<qreal>(i) * (LetterWidth + 1) * unit;
        for (int row = 0; row < LetterHeight; ++row)
            for (int column = 0; column < LetterWidth; ++column)
                if (letter->rows[static_cast<std::size_t>(row)][column] == '#')
                    painter.drawRect(QRectF(x + column * unit, top + row * unit, unit, unit));
    }
    painter.restore();
}

QTextCharFormat controlPictureFormat(int control) {
    QTextCharFormat format;
    format.setObjectType(PictureObject);
    format.setProperty(ControlCharacter, control);
    return format;
}

int controlCharacterOf(const QTextFormat& format) {
    // The property is tested as well because intProperty() gives 0 for a missing one, which would
    // read as NUL.
    if (format.objectType() != PictureObject || !format.hasProperty(ControlCharacter))
        return -1;
    return format.intProperty(ControlCharacter);
}

ControlPictureObjects::ControlPictureObjects(QPlainTextEdit& view) : QObject(&view), m_view(view) {
    // Registers with the layout the document has at this moment, so the view must already have its
    // final document and layout.
    view.document()->documentLayout()->registerHandler(PictureObject, this);
}

QSizeF ControlPictureObjects::intrinsicSize(QTextDocument* document, int, const QTextFormat&) {
    const QFont font = document->defaultFont();
    // With a half-width advance of 7 and an ascent of 11 the cell is 14 by 11, and the picture is
    // drawn at scale 1.
    return {ControlPictureColumns * halfWidthAdvance(font), QFontMetricsF(font).ascent()};
}

void ControlPictureObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                       const QTextFormat& format) {
    // The palette is read at each drawing, so a changed colour shows at the next repaint. A format
    // without a control character gives -1, for which nothing is drawn.
    const QPalette& palette = m_view.palette();
    drawControlPicture(*painter, rect, controlCharacterOf(format), palette.color(QPalette::Text),
                       palette.color(QPalette::Base), true);
}

} // namespace kesto
