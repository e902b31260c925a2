// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Help.h"

#include "CommandGuard.h"
#include "Failure.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "OuterSize.h"
#include "PlaceBeside.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kesto {
namespace {

// Narrower or lower than this, a topic's wrapped text no longer reads as text: where the
// screen has no room that size beside the window, the viewer covers the least of it instead.
constexpr QSize SmallestReadable(320, 240);

} // namespace

// One filter for the whole application once F1 is asked for everywhere, and on each window the
// viewer is handed to. A key filter on the application sees F1 before any widget does, in
// windows the program never made (Qt's own dialogs, the boxes) as in its own.
class Help::Events : public QObject {
public:
    explicit Events(Help& help) : m_help(help) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (m_keys) {
                const auto* key = static_cast<const QKeyEvent*>(event);
                QWidget* window = widget->window();
                // A menu or a list that drops down takes its own keys; a key held down opens
                // the help once.
                if (key->matches(QKeySequence::HelpContents) && !key->isAutoRepeat() &&
                    window->windowType() != Qt::Popup) {
                    QPointer<QWidget> guarded = window;
                    runCommand(window, [this, guarded] {
                        if (guarded)
                            m_help.contents(guarded);
                    });
                    return true;
                }
            }
            break;
        case QEvent::Show:
            // A box or dialog that blocks the others, shown while the help is open: the help
            // goes with it, so that the user can read on while it waits for an answer.
            // Handed over once the window is on the screen, as its show event comes first.
            if (m_keys && !event->spontaneous() && widget->isWindow() && widget->isModal()) {
                QPointer<QWidget> shown = widget;
                QTimer::singleShot(0, this, [this, shown] {
                    if (shown && shown->isVisible())
                        m_help.modalShown(shown);
                });
            }
            break;
        case QEvent::Hide:
            // The program hiding it (a box or dialog closing), not the window system
            // minimizing it.
            if (!event->spontaneous())
                m_help.ownerHidden(widget);
            break;
        default:
            break;
        }
        return false;
    }

    bool m_keys = false;

private:
    Help& m_help;
};

Help::Help(const QString& fileName)
    : m_fileName(fileName), m_events(std::make_unique<Events>(*this)) {}

Help::~Help() {
    // Nothing is watched any more while the viewer goes.
    m_events.reset();
    delete m_viewer;
}

HelpViewer* Help::viewer() const {
    return m_viewer;
}

QString Help::locateHelpFile() const {
    if (m_fileName.isEmpty())
        return {};
    if (QFileInfo(m_fileName).isAbsolute())
        return QFileInfo(m_fileName).isFile() ? m_fileName : QString();
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Beside the program in the build tree; in the data directory once installed.
    for (const QString& candidate :
         {programDir.filePath(m_fileName),
          programDir.filePath(QStringLiteral("../share/kesto/") + m_fileName)}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

// Reads the help file afresh for every command, so that a file that went missing is reported
// rather than an old copy shown, and puts it in the viewer.
HelpViewer& Help::viewerWithFile(QWidget* over) {
    const QString path = locateHelpFile();
    if (path.isEmpty())
        throw Failure(QStringLiteral("ヘルプファイル %1 が見つかりません")
                          .arg(QFileInfo(m_fileName).fileName()));
    const HelpFile help = HelpFile::load(path);
    QWidget* owner = over ? over->window() : nullptr;
    if (!m_viewer) {
        m_viewer = new HelpViewer(owner);
        m_placed = false;
        m_owners.clear();
        watchOwner(owner);
    } else if (owner && owner != m_viewer && owner != m_viewer->parentWidget()) {
        handTo(owner);
    }
    m_viewer->setHelpFile(help);
    return *m_viewer;
}

// While a modal window is open, every other window is blocked unless it is a child of that
// one: a viewer left with the main window could then be neither read on nor closed. So it
// goes with the window that asked, keeping the place and size it has on the screen.
void Help::handTo(QWidget* owner) {
    HelpViewer& viewer = *m_viewer;
    const QRect geometry = viewer.geometry();
    const bool wasPlaced = viewer.testAttribute(Qt::WA_Moved);
    const bool wasShown = viewer.isVisible();
    viewer.setParent(owner, viewer.windowFlags());
    if (m_placed || wasPlaced)
        viewer.setGeometry(geometry);
    // Taken from one window to another, it stays on the screen if it was there.
    if (wasShown)
        viewer.show();
    watchOwner(owner);
}

// The owners form a stack: a box over a dialog over the main window. A window handed the
// viewer again takes it back from those above it.
void Help::watchOwner(QWidget* owner) {
    if (!owner)
        return;
    const qsizetype known = m_owners.indexOf(owner);
    if (known >= 0) {
        m_owners.resize(known + 1);
        return;
    }
    m_owners.append(owner);
    owner->installEventFilter(m_events.get());
}

// A box or dialog is often deleted once it is closed, and its child windows with it: the
// viewer leaves before that, for the window it came from, where it can still be read (and is
// not blocked once the modal window has gone).
void Help::ownerHidden(QWidget* owner) {
    // The last owner is the viewer's parent. Compared as a widget: the viewer itself may be
    // the one hidden, in its destructor, when it is no longer a viewer.
    if (m_viewer.isNull() || m_owners.isEmpty() || m_owners.last() != owner || owner == m_home)
        return;
    while (!m_owners.isEmpty() && (m_owners.last().isNull() || m_owners.last() == owner))
        m_owners.removeLast();
    QWidget* former = m_owners.isEmpty() ? m_home.data() : m_owners.last().data();
    handTo(former);
}

void Help::modalShown(QWidget* window) {
    if (m_viewer.isNull() || !m_viewer->isVisible() || window == m_viewer->parentWidget())
        return;
    // Not to a window of the help's own (its own boxes): the help would become its own child.
    // isAncestorOf() stops at a window's edge, so the parents are walked here.
    for (QWidget* above = window; above; above = above->parentWidget())
        if (above == m_viewer)
            return;
    handTo(window);
}

void Help::openContentsOnF1InEveryWindow() {
    if (m_events->m_keys)
        return;
    m_events->m_keys = true;
    qApp->installEventFilter(m_events.get());
}

// The help window is modeless: the user may read it beside the program. It goes beside the
// window it was opened from at its first showing; after that it keeps the place and size the
// user gave it, as its own text promises (a dialog never moved by the program would be
// centred over its parent again at every showing).
void Help::present() {
    HelpViewer& viewer = *m_viewer;
    if (!m_placed) {
        m_placed = true;
        if (QWidget* beside = viewer.parentWidget()) {
            placeBeside(viewer, *beside, SmallestReadable);
            // Placed again by its real frame, which is known only once it is framed.
            whenFramed(viewer, [&viewer, beside](QMargins) {
                placeBeside(viewer, *beside, SmallestReadable);
            });
        }
    }
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

void Help::contents(QWidget* over) {
    viewerWithFile(over).showTopic(HelpFile::ContentsId);
    present();
}

void Help::partialKey(QWidget* over, const QString& keyword) {
    viewerWithFile(over).showSearch(keyword);
    present();
}

void Help::helpOnHelp(QWidget* over) {
    viewerWithFile(over).showTopic(HelpFile::HelpOnHelpId);
    present();
}

} // namespace kesto
