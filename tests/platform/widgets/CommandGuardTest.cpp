// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandGuard.h"

#include "Failure.h"
#include "ScriptedBoxes.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <vector>

namespace kesto {
namespace {

using testing::ScriptedBoxes;
using testing::ShownBox;

// Checks how runCommand deals with exceptions from the work it is given. Each case throws a
// different kind, and ScriptedBoxes, installed before the call, records the error box that should
// result. The work also logs its steps to show where it stopped. A last test covers work that
// throws nothing.
struct GuardCase {
    const char* name;
    std::function<void()> throwFailure;
    QString errorText;
};

TEST(RunCommand, TurnsEveryFailureIntoOneErrorBoxAndEndsTheCommand) {
    const GuardCase cases[] = {
        {"our failure",
         [] { throw Failure(QStringLiteral("ファイル C:\\X.TXT を作成できません")); },
         QStringLiteral("ファイル C:\\X.TXT を作成できません")},
        {"standard exception", [] { throw std::runtime_error("行を挿入できません"); },
         QStringLiteral("行を挿入できません")},
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("メモリが不足しています")},
        {"not a std::exception", [] { throw 42; },
         QStringLiteral("予期しないエラーが発生しました")},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that a count of one box belongs to this case alone.
        ScriptedBoxes boxes;
        std::vector<int> steps;
        runCommand(nullptr, [&] {
            steps.push_back(1);
            c.throwFailure();
            steps.push_back(2);
        });
        // Step 1 without step 2 shows that the work started and was not resumed after the throw.
        EXPECT_EQ(steps, std::vector<int>{1});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, ShownBox::Error);
        EXPECT_EQ(boxes.shown[0].text, c.errorText);
    }
}

TEST(RunCommand, WorkThatSucceedsShowsNothing) {
    ScriptedBoxes boxes;
    bool ran = false;
    runCommand(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace kesto
