// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Session logs as the service wrote them, made at test time from text written here, a folder
// of them with a ZIP and an LZH beside, and the program's windows as start-up makes them with
// the library window open on it.

#include "ChildWidgets.h"
#include "Cp932.h"
#include "FileBytes.h"
#include "LibraryWindow.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "Startup.h"
#include "ZipWriter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace kesto::testing {

inline QByteArray cp932(const QString& text) {
    const Cp932Encoding encoded = encodeCp932(text);
    EXPECT_TRUE(encoded.ok()) << text.toStdString();
    return encoded.bytes;
}

// One session holding a title of every kind, `posts` numbered posts of `bodyLines` lines each
// (dated 91/12/`day`), and `tag` in the posts' titles so that a filter can find them.
inline QByteArray sessionLog(int day, int posts, const QString& tag, int bodyLines = 6) {
    const QString date = QStringLiteral("91/12/%1").arg(day, 2, 10, QLatin1Char('0'));
    QStringList lines = {
        QStringLiteral("ATDT0335551234"),
        QStringLiteral(" PCVAN"),
        QStringLiteral("ＩＤ　　　　？PCS12345"),
        QStringLiteral("前回のアクセスは　%1 22:10　です。").arg(date),
        QStringLiteral("今回のお知らせ"),
        QStringLiteral("　・年末年始の運用について"),
        QStringLiteral("＊＊＊＊　カレンダーの運用について　＊＊＊＊"),
        QStringLiteral("　12月31日23時から定期保守のためサービスを休止します。"),
        QStringLiteral("発信者：PCS54321　鈴木　一郎"),
        QStringLiteral("日　時：%1 18:42").arg(date),
        QStringLiteral("題　名：新年会のお知らせ"),
        QStringLiteral("　今年の新年会は1月12日の土曜日です。"),
        QStringLiteral("01)=J 文学フォーラム"),
        QStringLiteral("書き込みの一覧です。"),
        QStringLiteral("PCS54321  (12/29) 好きな詩を一つ"),
        QStringLiteral("詩のガイドＯＳＬ"),
        QStringLiteral("　朗読の録音を置いています。"),
    };
    for (int post = 1; post <= posts; ++post) {
        // The head, a rule, and the subject, which the title list shows after the head.
        lines.append(QStringLiteral("#%1/%2 PCS%3　%4 21:%5")
                         .arg(post, 4, 10, QLatin1Char('0'))
                         .arg(posts, 4, 10, QLatin1Char('0'))
                         .arg(54321 + post)
                         .arg(date)
                         .arg(post % 60, 2, 10, QLatin1Char('0')));
        lines.append(QStringLiteral("----------------------------------------"));
        lines.append(QStringLiteral("%1 その%2").arg(tag).arg(post));
        for (int line = 0; line < bodyLines; ++line)
            lines.append(QStringLiteral("　雨ニモマケズ風ニモマケズ、第%1行。").arg(line + 1));
    }
    lines.append(QStringLiteral("LOG OUT"));
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += cp932(line) + "\r\n";
    return bytes;
}

// The kinds of sessionLog's titles before its posts, in order, and after them.
inline constexpr int TitlesBeforePosts = 7; // login, two notices, mail, board, list, library
inline constexpr int TitlesAfterPosts = 1;  // logout

inline std::string str(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The library used by most cases:
//   lib/1991/PCVAN1229.LOG       4 posts "雪"
//   lib/1991/pcvan1230.log       2 posts "ＡＢＣ"
//   lib/1992/PCVAN0101.TXT       3 posts "abc"
//   lib/1992/NOTES.DOC           (not a log)
//   lib/TSUSHIN.ZIP              九一年一月.LOG (CP932 name, 5 posts "梅"), EMPTY.TXT (no title)
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("lib"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/1991")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/1992")));
        write(QStringLiteral("1991/PCVAN1229.LOG"), sessionLog(29, 4, QStringLiteral("雪")));
        write(QStringLiteral("1991/pcvan1230.log"), sessionLog(30, 2, QStringLiteral("ＡＢＣ")));
        write(QStringLiteral("1992/PCVAN0101.TXT"), sessionLog(31, 3, QStringLiteral("abc")));
        write(QStringLiteral("1992/NOTES.DOC"), "not a log\r\n");
        const QByteArray memberName = cp932(QStringLiteral("九一年一月.LOG"));
        writeZip(str(root + QStringLiteral("/TSUSHIN.ZIP")),
                 {{memberName.toStdString(), sessionLog(1, 5, QStringLiteral("梅")).toStdString()},
                  {"EMPTY.TXT", "no title here\r\n"}});
    }
    void TearDown() override {
        if (windows.libraryWindow().isVisible())
            windows.libraryWindow().close();
    }

    void write(const QString& name, const QByteArray& bytes) {
        writeFileBytes(root + QLatin1Char('/') + name, bytes);
    }

    // Opens the library window from the main window's menu and reads `folder` in it, chosen
    // through 参照 as a user does; false when the read did not end within `seconds`.
    bool readLibrary(const QString& folder, int seconds = 30) {
        child<QAction>(windows.mainWindow(), "libraryAction")->trigger();
        dialogs.answers.push_back(folder);
        library().chooseFolder();
        const bool read =
            QTest::qWaitFor([this] { return !library().isReading(); }, seconds * 1000);
        QCoreApplication::processEvents(); // the counts shown at the end
        return read;
    }

    LibraryWindow& library() const { return windows.libraryWindow(); }

    QTemporaryDir dir;
    QString root;
    ScriptedBoxes boxes;
    ScriptedFileDialogs dialogs;
    ApplicationWindows windows;
    ModalWatchdog watchdog{30};
};

} // namespace kesto::testing
