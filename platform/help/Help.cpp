#include "Help.h"

#include "Failure.h"
#include "HelpFile.h"
#include "HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kesto {
namespace {

QString helpFileName;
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

// The help window is modeless: the user may read it beside the program.
void present(HelpViewer& viewer) {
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
