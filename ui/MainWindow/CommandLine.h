#pragma once
// The program's command line: `kesto [FILE]`, `kesto --help`, `kesto --version`.

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, RefuseUsage };
    Action action = Action::Run;
    // The log to open once the main window is up; empty when none was named.
    QString file;
    // Why the command line was refused (RefuseUsage only).
    QString problem;
};

// `arguments` as QCoreApplication gives them: the program first, Qt's own options taken out.
CommandLine parseCommandLine(const QStringList& arguments);

QString commandLineHelp();
QString versionText();

// Prints what a command line other than Run asks for (help and version on standard output,
// a refusal and the usage on standard error) and returns the exit status; nothing for Run.
std::optional<int> answerCommandLine(const CommandLine& commandLine);
