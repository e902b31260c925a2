// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application's help file and the three help commands, shown in our own viewer. The
// start-up code owns the one Help of the run, and with it the viewer.

#include <QPointer>
#include <QString>

class QWidget;

namespace kesto {

class HelpViewer;

class Help {
public:
    // `fileName`, e.g. "KESTOW.HLP", is looked up beside the program and in the installed
    // data directory; an absolute path is taken as it is.
    explicit Help(const QString& fileName);
    ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    QString helpFile() const { return m_fileName; }
    // Full path of the help file found, or an empty string.
    QString locateHelpFile() const;

    // Each reads the help file afresh and shows the viewer over `over`'s window; each throws
    // Failure when the help file is missing or cannot be read. The viewer is made at the first
    // command and kept for the run; it belongs to the window the last command came from.
    void contents(QWidget* over);
    void partialKey(QWidget* over, const QString& keyword);
    void helpOnHelp(QWidget* over);

    // Makes F1 in `window` (any of its widgets) open the help contents over it, as the desktop
    // convention has it. The key lives as long as the window does.
    void openContentsOnF1(QWidget& window);

    // The viewer, once a command has made it; nullptr before.
    HelpViewer* viewer() const;

private:
    HelpViewer& viewerWithFile(QWidget* over);
    void handTo(QWidget* owner);
    void present();

    QString m_fileName;
    // A child of the window the last command came from, so that it stays in front of that
    // window and, when that window is modal, is not blocked by it; guarded, because it goes
    // with that window if that goes first.
    QPointer<HelpViewer> m_viewer;
    bool m_placed = false;
};

} // namespace kesto
