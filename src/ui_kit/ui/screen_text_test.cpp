#include "ui_kit/ui/app_fonts.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/text_order_test_support.h"
#include "ui_kit/ui/value_tile.h"

#include "testing/test_support.h"

#include <QDir>

#include <gtest/gtest.h>


namespace brenvik {
namespace {

using namespace Qt::StringLiterals;
using testing::expectOrder;
using testing::LeftOf;

class ArabicOrder : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(loadAppFonts(QDir(testing::binDir()).filePath(QStringLiteral("assets/fonts")))); }
};

// Mixed texts of the Arabic screens that a plain bidi layout puts out of
// order, as a label draws them. Figures with their units, percentages,
// temperatures and identifiers read left to right as one unit; the Arabic
// words around them read right to left.
TEST_F(ArabicOrder, MixedTextsAsALabelDrawsThem)
{
    const struct {
        const char* what;
        QString text;
        std::vector<LeftOf> orders;
    } cases[] = {
        {"battery serial of two parts", u"41167 2018/05/14"_s, {{u"41167"_s, u"2018"_s}, {u"2018"_s, u"/05/14"_s}}},
        {"maker and serial in a BIOS caption", u"Dell Inc. — الرقم التسلسلي 9XK4M33"_s,
            {{u"Dell"_s, u"Inc"_s}, {u"Inc"_s, u"."_s}, {u"—"_s, u"Dell"_s}, {u"9XK4M33"_s, u"الرقم"_s}}},
        {"health in a chip", u"الصحة 94%"_s, {{u"9"_s, u"4"_s}, {u"4"_s, u"%"_s}, {u"%"_s, u"الصحة"_s}}},
        {"danger chip", u"خطر! الصحة 5%"_s, {{u"5"_s, u"%"_s}, {u"%"_s, u"الصحة"_s}, {u"!"_s, u"خطر"_s}}},
        {"used share of a volume", u"مستخدم 94.1%"_s, {{u"94.1"_s, u"%"_s}, {u"%"_s, u"مستخدم"_s}}},
        {"percentage ending a help sentence", u"أقل من 50%."_s, {{u"."_s, u"50"_s}, {u"50"_s, u"%"_s}, {u"%"_s, u"من"_s}}},
        {"temperature caption", u"الأقصى 57°م"_s, {{u"م"_s, u"57"_s}, {u"57"_s, u"°"_s}, {u"°"_s, u"الأقصى"_s}}},
        {"size inside help text", u"ذاكرة 4 GB فقط"_s, {{u"فقط"_s, u"4"_s}, {u"4"_s, u"GB"_s}, {u"GB"_s, u"ذاكرة"_s}}},
        {"build and architecture in an operating-system note", u"إصدار البناء 22631 — \u200E64-bit\u200E"_s,
            {{u"64-bit"_s, u"—"_s}, {u"—"_s, u"22631"_s}, {u"22631"_s, u"البناء"_s}}},
        {"scan time in the dashboard header", u"Dell Inc. OptiPlex 7070 — اكتمل في 71\u200E ms"_s,
            {{u"71"_s, u"ms"_s}, {u"ms"_s, u"اكتمل"_s}, {u"اكتمل"_s, u"—"_s}, {u"—"_s, u"Dell"_s}}},
        {"drive letter", u"القرص C:"_s, {{u"C"_s, u":"_s}, {u":"_s, u"القرص"_s}}},
        {"size and health in a disk note", u"465.8 GB — الصحة 5%"_s, {{u"5%"_s, u"الصحة"_s}, {u"—"_s, u"465.8"_s}, {u"465.8"_s, u"GB"_s}}},
        {"hours with days in brackets", u"21430 ساعة (~892 يوم)"_s, {{u"يوم"_s, u"892"_s}, {u"892"_s, u"ساعة"_s}, {u"ساعة"_s, u"21430"_s}}},
        {"processor name in quotes and brackets", u"المعالج (\"Intel(R) Core(TM) i5-8250U\") لا يطابق"_s,
            {{u"Intel"_s, u"Core"_s}, {u"Core"_s, u"i5-8250U"_s}, {u"لا"_s, u"Intel"_s}, {u"i5-8250U"_s, u"المعالج"_s}}},
    };
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenLabel* label = makeLabel(c.text, TextStyle::body, &screen);
        expectOrder(label->text(), Qt::RightToLeft, c.orders);
    }
}

TEST_F(ArabicOrder, FigurePairFollowsItsLabel)
{
    // "الأنوية/المسارات": cores on the right, so 4 cores stand on the right of
    // 8 threads; a tile lays the pair out in the screen's direction.
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    const QString pair = u"\u200F4\u200F / 8"_s;
    auto* tile = new ValueTile(u"الأنوية/المسارات"_s, pair, Icon::info, {}, std::nullopt, false, &screen);
    EXPECT_FALSE(tile->valueIsLeftToRight());
    // The marks draw nothing and borrow no taller font: the tile is as tall as its neighbour's.
    auto* neighbour = new ValueTile(u"التردد الأساسي"_s, u"2.40 GHz"_s, Icon::info, {}, std::nullopt, false, &screen);
    EXPECT_EQ(tile->sizeHint().height(), neighbour->sizeHint().height());
    for (const ScreenLabel* label : tile->findChildren<ScreenLabel*>()) {
        if (label->screenText() == pair) {
            expectOrder(label->text(), label->layoutDirection(), {{u"8"_s, u"/"_s}, {u"/"_s, u"4"_s}});
        }
    }
}

TEST_F(ArabicOrder, TemperatureValueAndCaptionAgree)
{
    // The tile's value and its caption put the degree sign on the same side.
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    auto* tile = new ValueTile(u"الحرارة"_s, u"44°م"_s, Icon::info, u"الأقصى 57°م"_s, std::nullopt, false, &screen);
    for (const ScreenLabel* label : tile->findChildren<ScreenLabel*>()) {
        if (label->screenText() == u"44°م"_s) {
            expectOrder(label->text(), label->layoutDirection(), {{u"م"_s, u"44"_s}, {u"44"_s, u"°"_s}});
        }
        if (label->screenText() == u"الأقصى 57°م"_s) {
            expectOrder(label->text(), label->layoutDirection(), {{u"م"_s, u"57"_s}, {u"57"_s, u"°"_s}});
        }
    }
}

TEST(ShownOnScreen, TheFlagComesFromTheIconFont)
{
    const QString flag = iconGlyph(Icon::flag);
    EXPECT_EQ(shownOnScreen(u"🚩 Suspicious name"_s, Qt::LeftToRight), flag + u" Suspicious name"_s);
    EXPECT_EQ(shownOnScreen(u"🚩 اسم مشبوه"_s, Qt::RightToLeft), flag + u" اسم مشبوه"_s);
    // Left to right nothing else changes.
    EXPECT_EQ(shownOnScreen(u"Dell Inc. — 94%"_s, Qt::LeftToRight), u"Dell Inc. — 94%"_s);
}

} // namespace
} // namespace brenvik
