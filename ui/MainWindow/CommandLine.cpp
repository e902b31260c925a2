// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "KestoVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUsage = 2;

// The parser's own help and error texts are Qt's English ones unless a translation is loaded,
// and a refusal must be readable before anything is loaded, so the texts the user sees are
// written here.
const QString Usage = QStringLiteral("使い方: kesto [オプション] [ファイル]\n");
const QString Help =
    Usage + QStringLiteral("PC-VAN の通信ログ（シフトJIS）を見出しごとに読むビューアです。\n"
                           "ファイルを指定すると、メインウィンドウを開いてからそのログを"
                           "読み込みます。\n"
                           "\n"
                           "オプション:\n"
                           "  -h, --help     この使い方を表示して終了します\n"
                           "  -v, --version  バージョンを表示して終了します\n"
                           "\n"
                           "引数:\n"
                           "  ファイル       開くログ・ファイル（*.LOG, *.TXT ほか）\n");

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

CommandLine refused(const QString& problem) {
    return {CommandLine::Action::RefuseUsage, {}, problem};
}

// The arguments the parser takes as files, as their bytes: every one after "--", and before
// it every one that is not an option ("-" alone names a file). The options take no values.
std::vector<std::string> fileArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-')
            files.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
    }
    return files;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    return parseCommandLine(bytes);
}

CommandLine parseCommandLine(const std::vector<std::string>& rawArguments) {
    // The parser reads the options from text; the file keeps its bytes.
    QStringList arguments;
    for (const std::string& argument : rawArguments)
        arguments.append(
            QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
    QCommandLineParser parser;
    // "-help" and "-version" as the other Qt programs take them, not as runs of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Besides an unknown option, the parser's only complaint is a value given to one of
        // the two options, which take none.
        return refused(unknown.isEmpty()
                           ? QStringLiteral("オプションに値は付けられません")
                           : QStringLiteral("不明なオプションです: ") +
                                 QString::fromLatin1(unknown.first().size() == 1 ? "-" : "--") +
                                 unknown.first());
    }
    if (parser.isSet(help))
        return {CommandLine::Action::ShowHelp, {}, QString()};
    if (parser.isSet(version))
        return {CommandLine::Action::ShowVersion, {}, QString()};
    const std::vector<std::string> files = fileArguments(rawArguments);
    if (files.size() > 1 || parser.positionalArguments().size() > 1)
        return refused(QStringLiteral("開けるファイルは一つだけです"));
    return {CommandLine::Action::Run, files.empty() ? std::string() : files.front(), QString()};
}

QString commandLineHelp() {
    return Help;
}

QString versionText() {
    return QStringLiteral("kesto " KESTO_VERSION "\n" KESTO_LICENSE_TEXT);
}

std::optional<int> answerCommandLine(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::ShowHelp:
        write(stdout, commandLineHelp());
        return ExitOk;
    case CommandLine::Action::ShowVersion:
        write(stdout, versionText());
        return ExitOk;
    case CommandLine::Action::RefuseUsage:
        write(stderr, QStringLiteral("kesto: ") + commandLine.problem + QStringLiteral("\n") +
                          Usage + QStringLiteral("詳しくは kesto --help を見てください。\n"));
        return ExitUsage;
    }
    return ExitUsage;
}
