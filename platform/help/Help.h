#pragma once
// The application's help file and the three help commands, shown in our own viewer.

#include <QString>

class QWidget;

namespace kesto {

class Help {
public:
    // The help file's name, e.g. "KESTOW.HLP"; it is looked up beside the program and in the
    // installed data directory.
    static void setHelpFile(const QString& fileName);
    static QString helpFile();
    // Full path of the help file found, or an empty string.
    static QString locateHelpFile();

    // Each throws Failure when the help file is missing or cannot be read.
    static void contents(QWidget* parent);
    static void partialKey(QWidget* parent, const QString& keyword);
    static void helpOnHelp(QWidget* parent);
};

} // namespace kesto
