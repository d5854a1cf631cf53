#include "base/app_localizations.h"
#include "history/ui/replacement_check_card.h"
#include "testing/test_support.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

// The card's texts in reading order.
QStringList textsOf(const ReplacementCheckCard& card)
{
    QStringList texts;
    for (const ScreenLabel* label : card.findChildren<ScreenLabel*>()) {
        texts << label->screenText();
    }
    return texts;
}

class ReplacementCheckCardTest : public ::testing::Test {
protected:
    void SetUp() override { m_screen.setProperty(kWindowLocaleProperty, u"en"_s); }

    ReplacementCheckCard* show(ReplacementCheck check) { return new ReplacementCheckCard(std::move(check), &m_screen); }

    QWidget m_screen;
};

TEST_F(ReplacementCheckCardTest, EachStatusWithItsTextsAndChip)
{
    const struct {
        ReplacementCheck check;
        QStringList texts;
        QString chip;
        QRgb color;
    } cases[] = {
        { { PartKind::cpu, std::nullopt, { ProcessorNameIndicator { u"Core i7"_s, u"Core i5"_s } } },
            { u"Processor"_s, u"Processor name vs. hardware"_s,
                u"Windows shows the processor as “Core i7”, but the actual chip is “Core i5” — the name was edited."_s },
            u"Strong indicator"_s, 0xFF7C3AED },
        { { PartKind::disk, std::nullopt, { DiskAgeIndicator { u"A"_s, 1, 500 }, DiskAgeIndicator { u"B"_s, 2, 500 } } },
            { u"Disk"_s, u"Disk age vs. battery"_s,
                u"Disk A has only 1 power-on hours, while the battery has 500 charge cycles. An original disk runs whenever the "
                u"laptop runs, so these two haven't been together from the start: the disk is most likely newer, or the battery "
                u"came from another machine."_s,
                u"Disk B has only 2 power-on hours, while the battery has 500 charge cycles. An original disk runs whenever the "
                u"laptop runs, so these two haven't been together from the start: the disk is most likely newer, or the battery "
                u"came from another machine."_s },
            u"Possible indicator"_s, 0xFFF59E0B },
        { { PartKind::panel, UnjudgedReason::multiplePanels, {} },
            { u"Screen panel"_s, u"Panel date vs. processor generation"_s,
                u"More than one display is connected — disconnect external monitors and rescan"_s },
            u"Can't judge"_s, 0xFF64748B },
        { { PartKind::board, std::nullopt, {} },
            { u"Motherboard"_s, u"Device serial number"_s,
                u"Nothing suggests a replacement — this doesn't prove it is original"_s },
            u"No indicators"_s, 0xFF65A30D },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip.toStdString());
        const ReplacementCheckCard* card = show(c.check);
        EXPECT_EQ(textsOf(*card), c.texts);
        const auto* chip = card->findChild<StatusChip*>();
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->label(), c.chip);
        EXPECT_EQ(chip->color().rgba(), c.color);
    }
}

TEST_F(ReplacementCheckCardTest, FollowsTheLanguage)
{
    const ReplacementCheckCard* card = show({ PartKind::memory, UnjudgedReason::nothingToCompare, {} });
    EXPECT_EQ(textsOf(*card).first(), u"Memory"_s);
    m_screen.setProperty(kWindowLocaleProperty, u"ar"_s);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&m_screen, &change);
    EXPECT_EQ(textsOf(*card),
        (QStringList { u"الذاكرة"_s, u"تطابق شرائح الذاكرة"_s, u"شريحة واحدة قابلة للنزع فقط — لا شيء للمقارنة"_s }));
    EXPECT_EQ(card->findChild<StatusChip*>()->label(), u"تعذّر الحكم"_s);
    EXPECT_EQ(card->findChildren<StatusChip*>().size(), 1) << "the earlier content is gone";
}

} // namespace
} // namespace brenvik
