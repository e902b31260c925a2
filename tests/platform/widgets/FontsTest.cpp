#include "Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace kesto {
namespace {

struct FaceCase {
    const char* named;
    QStringList installed;
};

// The test main installs the substitutions, as start-up does.
TEST(FontSubstitution, TheFacesTheLayoutsNameResolveToInstalledJapaneseFaces) {
    const FaceCase cases[] = {
        {"ＭＳ 明朝", {"IPAMincho", "IPA明朝", "Noto Serif CJK JP"}},
        {"System", {"IPAGothic", "IPAゴシック", "Noto Sans CJK JP"}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.named);
        QFont font(QString::fromUtf8(c.named));
        font.setPixelSize(12);
        const QFontInfo info(font);
        EXPECT_TRUE(c.installed.contains(info.family())) << info.family().toStdString();
        const QFontMetrics metrics(font);
        for (char32_t code : {U'あ', U'ア', U'漢', U'ｱ', U'＞'})
            EXPECT_TRUE(metrics.inFontUcs4(code)) << static_cast<unsigned>(code);
    }
}

} // namespace
} // namespace kesto
