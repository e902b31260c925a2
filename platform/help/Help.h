// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application's help file and the three help commands, shown in our own viewer. The
// start-up code owns the one Help of the run, and with it the viewer.

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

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
    // command and kept for the run; it belongs to the window the last command came from until
    // that window is hidden (a box or dialog closed, perhaps to be deleted), and then goes back,
    // shown as it was, to the window it belonged to before.
    void contents(QWidget* over);
    void partialKey(QWidget* over, const QString& keyword);
    void helpOnHelp(QWidget* over);

    // Makes F1 in every window of the application (any of its widgets) open the help contents
    // over that window, as the desktop convention has it: the program's own windows, the help
    // viewer, the message boxes and Qt's file and print dialogs alike. Menus and other pop-ups
    // are left their keys. A window that blocks the others, shown while the help is open, takes
    // the help with it. Both last as long as this Help does.
    void openContentsOnF1InEveryWindow();
    // The window the viewer goes back to when every other window it was handed to has been
    // hidden (the main window): it stays with it to the end. Without one, the viewer becomes
    // a window of its own then.
    void setHomeWindow(QWidget* home) { m_home = home; }

    // The viewer, once a command has made it; nullptr before.
    HelpViewer* viewer() const;

private:
    HelpViewer& viewerWithFile(QWidget* over);
    void handTo(QWidget* owner);
    void watchOwner(QWidget* owner);
    void ownerHidden(QWidget* owner);
    void modalShown(QWidget* window);
    void present();

    QString m_fileName;
    // A child of the window the last command came from, so that it stays in front of that
    // window and, when that window is modal, is not blocked by it; guarded, because it goes
    // with that window if that goes first.
    QPointer<HelpViewer> m_viewer;
    // The windows the viewer was handed to, the one it belongs to now last: where it goes back
    // when that one is hidden. Guarded, as boxes go when they close.
    QList<QPointer<QWidget>> m_owners;
    QPointer<QWidget> m_home;
    // Sees F1 in every window (once asked to) and the hiding of the viewer's owners.
    class Events;
    std::unique_ptr<Events> m_events;
    bool m_placed = false;
};

} // namespace kesto
