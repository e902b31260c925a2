// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three message boxes every window uses, behind one seam that tests can replace. The file
// and print dialogs have seams of the same shape: an interface, the one in force, and a way
// to install another (not owned) in its place.

#include <QString>

class QWidget;

namespace kesto {

class Boxes {
public:
    virtual ~Boxes() = default;
    // Caption "確認", question icon, "OK" and "ｷｬﾝｾﾙ"; true when OK was chosen.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // Captioned with the running program's file name, no icon, one "OK".
    virtual void notice(QWidget* parent, const QString& text) = 0;
    // Captioned with the application title, stop icon, one "OK"; shows `text` + "。".
    virtual void error(QWidget* parent, const QString& text) = 0;
};

// The boxes in force: the real ones unless a test installed others. One for the process, on
// purpose: a test replaces the boxes of every window at once, as a user would meet them, and
// no window needs to be handed them.
Boxes& currentBoxes();
// Installs `boxes` (not owned); nullptr restores the real boxes.
void setBoxes(Boxes* boxes);

} // namespace kesto
