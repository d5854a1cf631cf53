#include "overlay_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace brenvik::native {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(OverlayText, KeepsAtMostOneUnitLessThanItsRoom)
{
    const std::u16string forty = u"0123456789012345678901234567890123456789";
    FixedText<32> text;
    text.assign(forty.c_str());
    EXPECT_EQ(text.str(), forty.substr(0, 31));
    text.assign(u"12.3 Mbps");
    EXPECT_EQ(text.str(), u"12.3 Mbps");
    text.assign(nullptr);
    EXPECT_TRUE(text.empty());

    const std::u16string exact(31, u'x');
    text.assign(exact.c_str());
    EXPECT_EQ(text.str(), exact);
}

TEST(OverlayText, ACutNeverSplitsASurrogatePair)
{
    // 30 letters, then U+1F4F6 (a pair) that would straddle the 31-unit limit.
    const std::u16string text = std::u16string(30, u'a') + u"\U0001F4F6" + u"b";
    FixedText<32> kept;
    kept.assign(text.c_str());
    EXPECT_EQ(kept.str(), std::u16string(30, u'a'));

    const std::u16string fits = std::u16string(29, u'a') + u"\U0001F4F6" + u"b";
    kept.assign(fits.c_str());
    EXPECT_EQ(kept.str(), std::u16string(29, u'a') + u"\U0001F4F6");
}

TEST(OverlayState, StartsWithTheArabicMenuAndTheDefaultLook)
{
    const OverlayState state;
    EXPECT_EQ(state.openText.str(), u"فتح Brenvik");
    EXPECT_EQ(state.switchUnitText.str(), u"تبديل الوحدة (Mbps ⇄ MB/s)");
    EXPECT_EQ(state.opacityText.str(), u"شفافية الخلفية");
    EXPECT_EQ(state.hideText.str(), u"إخفاء العدّاد");
    EXPECT_EQ(state.title.str(), u"Brenvik — سرعة الشبكة");
    EXPECT_TRUE(state.rightToLeft);
    EXPECT_EQ(state.opacityPercent, 92);
    EXPECT_EQ(state.colours, (OverlayColours { 0xFF0EA5E9u, 0xFF8B5CF6u, 0xFF0F172Au, 0xFFF1F5F9u, 0xFF94A3B8u }));
    EXPECT_FALSE(state.knownPosition());
    EXPECT_EQ(state.lastUpdateTick, 0u);
    EXPECT_EQ(state.samples.count(), 0);
}

TEST(OverlayState, ShowTakesOnlyOpacitiesFromThirtyToAHundred)
{
    struct Case {
        std::int32_t asked;
        std::int32_t kept;
    };
    for (const Case& c : { Case { 29, 92 }, Case { 101, 92 }, Case { 30, 30 }, Case { 100, 100 }, Case { -5, 92 } }) {
        SCOPED_TRACE(c.asked);
        OverlayState state;
        state.applyShow(std::nullopt, c.asked, OverlayColours {});
        EXPECT_EQ(state.opacityPercent, c.kept);
    }
}

TEST(OverlayState, ShowStoresThePositionAndColoursAndClearsPendingEvents)
{
    OverlayState state;
    state.eventBits = moved | hideChosen;
    const OverlayColours colours { 1, 2, 3, 4, 5 };
    state.applyShow(ScreenPoint { -40, 12 }, 70, colours);
    EXPECT_EQ(state.knownPosition(), (ScreenPoint { -40, 12 }));
    EXPECT_EQ(state.colours, colours);
    EXPECT_EQ(state.eventBits, 0u);

    state.applyShow(std::nullopt, 70, OverlayColours {});
    EXPECT_EQ(state.knownPosition(), (ScreenPoint { -40, 12 })) << "a show without a position keeps the known one";
}

TEST(OverlayState, AnUpdateWithoutASampleChangesOnlyTheTextsAndTheTime)
{
    OverlayState state;
    state.applyUpdate(u"12.3 Mbps", u"1.1 Mbps", nullptr, 5.0, 6.0, false, 1000);
    EXPECT_EQ(state.downloadText.str(), u"12.3 Mbps");
    EXPECT_EQ(state.uploadText.str(), u"1.1 Mbps");
    EXPECT_TRUE(state.statusText.empty());
    EXPECT_EQ(state.lastUpdateTick, 1000u);
    EXPECT_EQ(state.samples.count(), 0);

    state.applyUpdate(nullptr, nullptr, u"Not connected", 0, 0, false, 2000);
    EXPECT_TRUE(state.downloadText.empty());
    EXPECT_EQ(state.statusText.str(), u"Not connected");
    EXPECT_EQ(state.lastUpdateTick, 2000u);
}

TEST(OverlayState, RatesThatAreNotPositiveNumbersAreKeptAsZero)
{
    OverlayState state;
    const std::vector<std::pair<double, double>> rates
        = { { -1.0, 2.5 }, { kNaN, -kNaN }, { 3.0, -0.0 }, { kInfinity, -kInfinity }, { 1e9, 0.5 } };
    for (const auto& [down, up] : rates) {
        state.applyUpdate(u"", u"", u"", down, up, true, 1);
    }
    EXPECT_EQ(state.samples.downloads(), (std::vector<double> { 0, 0, 3.0, 0, 1e9 }));
    EXPECT_EQ(state.samples.uploads(), (std::vector<double> { 2.5, 0, 0, 0, 0.5 }));
}

TEST(OverlayState, TheRingKeepsTheLastSixtySamplesOldestFirst)
{
    OverlayState state;
    for (int i = 1; i <= 61; ++i) {
        state.applyUpdate(u"", u"", u"", i, 100 + i, true, 1);
    }
    EXPECT_EQ(state.samples.count(), 60);
    EXPECT_EQ(state.samples.next(), 1);
    const std::vector<double> downloads = state.samples.downloads();
    ASSERT_EQ(downloads.size(), 60u);
    EXPECT_EQ(downloads.front(), 2) << "the first sample is gone";
    EXPECT_EQ(downloads.back(), 61);
    EXPECT_EQ(state.samples.uploads().front(), 102);

    SampleRing ring;
    ring.push(7, 8);
    ring.push(9, 10);
    EXPECT_EQ(ring.downloads(), (std::vector<double> { 7, 9 }));
    EXPECT_EQ(ring.uploads(), (std::vector<double> { 8, 10 }));
}

TEST(OverlayState, StringsLeaveNullFieldsAloneButAlwaysTakeTheDirection)
{
    OverlayState state;
    state.applyStrings(
        u"Open Brenvik", u"Switch unit (Mbps ⇄ MB/s)", u"Background opacity", u"Hide meter", u"Brenvik — Network speed", false);
    EXPECT_EQ(state.openText.str(), u"Open Brenvik");
    EXPECT_EQ(state.hideText.str(), u"Hide meter");
    EXPECT_EQ(state.title.str(), u"Brenvik — Network speed");
    EXPECT_FALSE(state.rightToLeft);

    state.applyStrings(nullptr, nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(state.title.str(), u"Brenvik — Network speed");
    EXPECT_EQ(state.switchUnitText.str(), u"Switch unit (Mbps ⇄ MB/s)");
    EXPECT_TRUE(state.rightToLeft);

    const std::u16string longTitle(120, u't');
    state.applyStrings(nullptr, nullptr, nullptr, nullptr, longTitle.c_str(), true);
    EXPECT_EQ(state.title.str(), longTitle.substr(0, 95));
}

TEST(OverlayState, EventsAreHandedOutOnce)
{
    OverlayState state;
    state.eventBits = moved | opacityChosen;
    EXPECT_EQ(state.takeEvents(), 12u);
    EXPECT_EQ(state.takeEvents(), 0u);
}

TEST(OverlayState, RatesGoStaleAfterThreeAndAHalfSeconds)
{
    struct Case {
        std::uint64_t lastUpdate;
        std::uint64_t now;
        bool stale;
    };
    const Case cases[] = {
        { 0, 5'000, true }, // never updated
        { 10'000, 13'500, false },
        { 10'000, 13'501, true },
        { 10'000, 13'600, true },
        { 10'000, 10'000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lastUpdate << " -> " << c.now);
        EXPECT_EQ(isStale(c.lastUpdate, c.now), c.stale);
    }
}

} // namespace
} // namespace brenvik::native
