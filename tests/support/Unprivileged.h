#pragma once
// Tests run as root in CI, and root ignores permission bits. A test about them runs itself
// again, alone, as an unprivileged user:
//     if (kesto::testing::rerunUnprivileged()) return;
// returns true in the root process, once the child's verdict has been recorded, and false
// where the test should simply go on (not root, or already the child).

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kesto::testing {

inline bool rerunUnprivileged() {
    if (::geteuid() != 0)
        return false;
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        ADD_FAILURE() << "running as root and setpriv (util-linux) is missing";
        return true;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
         QStringLiteral("--clear-groups"), QStringLiteral("--"),
         QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    EXPECT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return true;
}

} // namespace kesto::testing
