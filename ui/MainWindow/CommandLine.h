// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's command line: `kesto [FILE]`, `kesto --help`, `kesto --version`.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, RefuseUsage };
    Action action = Action::Run;
    // The log to open once the main window is up, as the bytes it was named by (a name an old
    // disk wrote in code page 932 is no UTF-8, and no text could give it back); empty when none
    // was named.
    std::string file;
    // Why the command line was refused (RefuseUsage only).
    QString problem;
};

// `arguments` as main() has them once QApplication has taken out Qt's own options, bytes as
// they came: the program first.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
// The same for arguments given as text (encoded as the system's file names are).
CommandLine parseCommandLine(const QStringList& arguments);

QString commandLineHelp();
QString versionText();

// Prints what a command line other than Run asks for (help and version on standard output,
// a refusal and the usage on standard error) and returns the exit status; nothing for Run.
std::optional<int> answerCommandLine(const CommandLine& commandLine);
