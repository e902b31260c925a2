#include "platform/CommandGuard.h"

#include "platform/Failure.h"
#include "support/ScriptedBoxes.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <vector>

namespace kesto {
namespace {

using testing::ScriptedBoxes;
using testing::ShownBox;

struct GuardCase {
    const char* Name;
    std::function<void()> Throw;
    QString ErrorText;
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
        SCOPED_TRACE(c.Name);
        ScriptedBoxes boxes;
        std::vector<int> steps;
        RunCommand(nullptr, [&] {
            steps.push_back(1);
            c.Throw();
            steps.push_back(2);
        });
        EXPECT_EQ(steps, std::vector<int>{1});
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Type, ShownBox::Error);
        EXPECT_EQ(boxes.Shown[0].Text, c.ErrorText);
    }
}

TEST(RunCommand, WorkThatSucceedsShowsNothing) {
    ScriptedBoxes boxes;
    bool ran = false;
    RunCommand(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.Shown.empty());
}

} // namespace
} // namespace kesto
