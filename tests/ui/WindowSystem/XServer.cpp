// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Brings up a throwaway display for tests. start() launches the server, reads from a pipe the
// display number it took, and exports that number through the environment, which later children
// such as openbox and the tools run by runXClient() inherit. Each failing path of start() leaves a
// reason in m_whyNot, and a child already started keeps running until the destructor, which stops
// the window manager before the server it is connected to.
extern char** environ;

namespace kesto::testing {
namespace {

// Gives 0 on failure, the same value the pid members use for "no process". posix_spawn does not
// search PATH, so the first argument has to be a full path.
pid_t spawn(const std::vector<std::string>& arguments, int displayFd) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (displayFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

void stop(pid_t pid) {
    // Also guards kill(), which would signal the whole process group for pid 0.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

XServer::~XServer() {
    stop(m_windowManager);
    stop(m_server);
}

bool XServer::start(bool windowManager) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_whyNot = QStringLiteral("missing Xvfb (Debian: xvfb)");
        return false;
    }
    for (const auto& [client, package] :
         {std::pair{"xprop", "x11-utils"}, std::pair{"xwininfo", "x11-utils"},
          std::pair{"xdotool", "xdotool"}})
        if (QStandardPaths::findExecutable(QString::fromLatin1(client)).isEmpty()) {
            m_whyNot = QStringLiteral("missing %1 (Debian: %2)")
                           .arg(QString::fromLatin1(client), QString::fromLatin1(package));
            return false;
        }
    // The server writes the number of the free display it took to the descriptor it is given.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        m_whyNot = QStringLiteral("no pipe");
        return false;
    }
    m_server = spawn(
        {xvfb.toStdString(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        pipeFds[1]);
    ::close(pipeFds[1]);
    // The parent's own write end is closed by now, so a server that exits without writing ends the
    // read instead of blocking it. The bytes "99\n" give "99", and DISPLAY becomes ":99".
    std::string display;
    char c = 0;
    while (m_server && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(pipeFds[0]);
    if (!m_server || display.empty()) {
        m_whyNot = QStringLiteral("Xvfb did not start");
        return false;
    }
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!windowManager)
        return true;

    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        m_whyNot = QStringLiteral("missing openbox (Debian: openbox)");
        return false;
    }
    // Has to follow the setenv calls, because openbox finds its display through the inherited
    // environment.
    m_windowManager = spawn({openbox.toStdString()}, -1);
    // Ready once it has announced itself on the root window.
    for (int tries = 0; tries < 100; ++tries) {
        // The pauses add up to at most 5 seconds (100 times 50 ms), besides the time xprop itself
        // takes.
        if (runXClient(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(50);
    }
    m_whyNot = QStringLiteral("openbox did not start");
    return false;
}

QString runXClient(const QString& program, const QStringList& arguments) {
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed UTF-8 locale makes the output match the fromUtf8 decoding below, whatever locale the
    // tests run in.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    // The result is not checked: a client that fails to start or runs past 10 seconds yields
    // whatever it printed, perhaps nothing.
    client.waitForFinished(10000);
    return QString::fromUtf8(client.readAllStandardOutput());
}

QString windowProperty(unsigned long window, const char* property) {
    const QString printed =
        runXClient(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
    // Cuts at the first " = ", so a value holding another one stays whole. A line like
    // WM_NAME(STRING) = "a" gives "a" with its quotes.
    const qsizetype equals = printed.indexOf(QStringLiteral(" = "));
    return equals < 0 ? QString() : printed.mid(equals + 3).trimmed();
}

} // namespace kesto::testing
