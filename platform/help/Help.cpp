#include "Help.h"

#include "Failure.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "OuterSize.h"
#include "PlaceBeside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kesto {
namespace {

QString helpFileName;
// Narrower than this, the topics' hand-made columns no longer fit: on a small screen the
// viewer then covers part of the window beside it rather than become unreadable.
constexpr int NarrowestReadable = 480;
// Guarded, because the viewer goes when the window it was opened over is destroyed.
QPointer<HelpViewer> sharedViewer;

// Reads the help file afresh for every command, so that a file that went missing is reported
// rather than an old copy shown, and puts it in the viewer.
HelpViewer& viewerWithFile(QWidget* parent) {
    const QString path = Help::locateHelpFile();
    if (path.isEmpty())
        throw Failure(QStringLiteral("ヘルプファイル %1 が見つかりません")
                          .arg(QFileInfo(helpFileName).fileName()));
    const HelpFile help = HelpFile::load(path);
    if (!sharedViewer)
        sharedViewer = new HelpViewer(parent ? parent->window() : nullptr);
    sharedViewer->setHelpFile(help);
    return *sharedViewer;
}

// The help window is modeless: the user may read it beside the program. It goes beside the
// window it was opened from at its first showing; after that it keeps the place and size the
// user gave it, as its own text promises (a dialog never moved by the program would be
// centred over its parent again at every showing).
void present(HelpViewer& viewer) {
    static QPointer<HelpViewer> placed;
    if (placed != &viewer) {
        placed = &viewer;
        if (QWidget* beside = viewer.parentWidget()) {
            placeBeside(viewer, *beside, NarrowestReadable);
            // Placed again by its real frame, which is known only once it is framed.
            whenFramed(viewer, [&viewer, beside](QMargins) {
                placeBeside(viewer, *beside, NarrowestReadable);
            });
        }
    }
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

} // namespace

void Help::setHelpFile(const QString& fileName) {
    helpFileName = fileName;
}

QString Help::helpFile() {
    return helpFileName;
}

QString Help::locateHelpFile() {
    if (helpFileName.isEmpty())
        return {};
    if (QFileInfo(helpFileName).isAbsolute())
        return QFileInfo(helpFileName).isFile() ? helpFileName : QString();
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Beside the program in the build tree; in the data directory once installed.
    for (const QString& candidate :
         {programDir.filePath(helpFileName),
          programDir.filePath(QStringLiteral("../share/kesto/") + helpFileName)}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void Help::contents(QWidget* parent) {
    HelpViewer& viewer = viewerWithFile(parent);
    viewer.showTopic(kesto::HelpFile::ContentsId);
    present(viewer);
}

void Help::partialKey(QWidget* parent, const QString& keyword) {
    HelpViewer& viewer = viewerWithFile(parent);
    viewer.showSearch(keyword);
    present(viewer);
}

void Help::helpOnHelp(QWidget* parent) {
    HelpViewer& viewer = viewerWithFile(parent);
    viewer.showTopic(kesto::HelpFile::HelpOnHelpId);
    present(viewer);
}

} // namespace kesto
