// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Help.h"

#include "CommandGuard.h"
#include "Failure.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "OuterSize.h"
#include "PlaceBeside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace kesto {
namespace {

// Narrower or lower than this, a topic's wrapped text no longer reads as text: where the
// screen has no room that size beside the window, the viewer covers the least of it instead.
constexpr QSize SmallestReadable(320, 240);

} // namespace

Help::Help(const QString& fileName) : m_fileName(fileName) {}

Help::~Help() {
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
        // F1 in the viewer itself shows the contents topic.
        openContentsOnF1(*m_viewer);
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
    viewer.setParent(owner, viewer.windowFlags());
    if (m_placed || wasPlaced)
        viewer.setGeometry(geometry);
}

void Help::openContentsOnF1(QWidget& window) {
    auto* key = new QShortcut(QKeySequence::HelpContents, &window);
    QObject::connect(key, &QShortcut::activated, &window, [this, &window] {
        runCommand(&window, [this, &window] { contents(&window); });
    });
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
