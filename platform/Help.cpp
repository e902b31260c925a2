#include "platform/Help.h"

#include "platform/Failure.h"
#include "platform/HelpFile.h"
#include "platform/HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kesto {
namespace {

QString FileName;
// Guarded, because the viewer goes when the window it was opened over is destroyed.
QPointer<HelpViewer> TheViewer;

// Reads the help file afresh for every command, so that a file that went missing is reported
// rather than an old copy shown, and puts it in the viewer.
HelpViewer& ViewerWithFile(QWidget* parent) {
    const QString path = Help::LocateHelpFile();
    if (path.isEmpty())
        throw Failure(QStringLiteral("ヘルプファイル %1 が見つかりません")
                          .arg(QFileInfo(FileName).fileName()));
    const HelpFile help = HelpFile::Load(path);
    if (!TheViewer)
        TheViewer = new HelpViewer(parent ? parent->window() : nullptr);
    TheViewer->SetHelpFile(help);
    return *TheViewer;
}

// The help window is modeless: the user may read it beside the program.
void Present(HelpViewer& viewer) {
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

} // namespace

void Help::SetHelpFile(const QString& fileName) {
    FileName = fileName;
}

QString Help::HelpFile() {
    return FileName;
}

QString Help::LocateHelpFile() {
    if (FileName.isEmpty())
        return {};
    if (QFileInfo(FileName).isAbsolute())
        return QFileInfo(FileName).isFile() ? FileName : QString();
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Beside the program in the build tree; in the data directory once installed.
    for (const QString& candidate :
         {programDir.filePath(FileName),
          programDir.filePath(QStringLiteral("../share/kesto/") + FileName)}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void Help::Contents(QWidget* parent) {
    HelpViewer& viewer = ViewerWithFile(parent);
    viewer.ShowTopic(kesto::HelpFile::ContentsId);
    Present(viewer);
}

void Help::PartialKey(QWidget* parent, const QString& keyword) {
    HelpViewer& viewer = ViewerWithFile(parent);
    viewer.ShowSearch(keyword);
    Present(viewer);
}

void Help::HelpOnHelp(QWidget* parent) {
    HelpViewer& viewer = ViewerWithFile(parent);
    viewer.ShowTopic(kesto::HelpFile::HelpOnHelpId);
    Present(viewer);
}

HelpViewer* Help::Viewer() {
    return TheViewer.data();
}

} // namespace kesto
