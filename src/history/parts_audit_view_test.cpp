#include "history/document_test_support.h"
#include "history/inventory_test_support.h"
#include "history/parts_audit_view.h"
#include "data/database_error.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace testing::inventory;
using testing::arabic;
using testing::english;

const QDateTime kPreviousVisit(QDate(2025, 3, 7), QTime(9, 5));

BaselineState found(PartsAuditBaseline baseline)
{
    return BaselineState::data(std::move(baseline));
}

PartsAuditBaseline visitWith(std::optional<HardwareInventory> parts)
{
    return { false, kPreviousVisit, std::move(parts) };
}

TEST(PartsAuditView, EveryStateSaysItsText)
{
    HardwareInventory today = laptop();
    HardwareInventory withoutSerials = laptop();
    withoutSerials.battery->serial.clear();
    today.memory[0] = module(u"ChannelA-DIMM0"_s, u"77777777"_s);
    const struct {
        const char* name;
        BaselineState baseline;
        PartsAuditView::State state;
        QStringList english;
    } cases[] = {
        { "loading", BaselineState::loading(), PartsAuditView::State::loading, {} },
        { "failed", BaselineState::error(std::make_exception_ptr(DatabaseException("disk I/O error"))),
            PartsAuditView::State::unavailable, { u"The required data isn't available on this device"_s } },
        { "first visit", BaselineState::data(std::nullopt), PartsAuditView::State::firstVisit,
            { u"First recorded visit for this device — its parts will be compared on the next visit"_s } },
        { "no identity", found({ true, std::nullopt, std::nullopt }), PartsAuditView::State::noIdentity,
            { u"This device has no valid serial numbers to identify it, so it has no visit history"_s } },
        { "no visit time", found({ false, std::nullopt, laptop() }), PartsAuditView::State::noIdentity,
            { u"This device has no valid serial numbers to identify it, so it has no visit history"_s } },
        { "before tracking", found(visitWith(std::nullopt)), PartsAuditView::State::predatesTracking,
            { u"The previous visit (7/3/2025 09:05) was recorded before parts tracking existed — nothing to compare"_s } },
        { "changed", found(visitWith(laptop())), PartsAuditView::State::compared,
            { u"Changes since the visit on 7/3/2025 09:05:"_s } },
        { "changed, with a kind not compared", found(visitWith(withoutSerials)), PartsAuditView::State::compared,
            { u"Changes since the visit on 7/3/2025 09:05:"_s,
                u"Not compared (identity missing in one of the visits): Battery"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PartsAuditView view = partsAuditView(c.baseline, today);
        EXPECT_EQ(view.state, c.state);
        EXPECT_EQ(partsAuditTexts(view, english()), c.english);
    }
    const PartsAuditView same = partsAuditView(found(visitWith(laptop())), laptop());
    EXPECT_EQ(partsAuditTexts(same, english()), QStringList { u"No part changes detected since the visit on 7/3/2025 09:05"_s });
    EXPECT_EQ(partsAuditTexts(same, arabic()), QStringList { testing::marks(u"لم يُرصد تبديل قطع منذ زيارة |7/3/2025 09:05|"_s) });
}

TEST(PartsAuditView, ChangeLinesNameTheKindAndBothParts)
{
    const InventoryPart oldModule = module(u"ChannelB-DIMM0"_s, u"4A1B2C3D"_s);
    const InventoryPart newModule = module(u"ChannelB-DIMM0"_s, u"9F9F9F9F"_s, u"HMA81GS6CJR8N-VK"_s);
    EXPECT_EQ(partChangeText(replaced(oldModule, newModule), english()),
        u"Memory: replaced — was Samsung M471A1K43DB1-CWE · 8.0 GB · slot ChannelB-DIMM0 · S/N 4A1B2C3D, now "
        "Samsung HMA81GS6CJR8N-VK · 8.0 GB · slot ChannelB-DIMM0 · S/N 9F9F9F9F"_s);
    EXPECT_TRUE(partChangeText(added(battery(u"01AV421"_s, u"5678"_s)), english()).startsWith(u"Battery: added 01AV421"_s));
    EXPECT_TRUE(partChangeText(removed(disk(u"WDC PC SN530"_s, u"2049AB"_s)), arabic()).startsWith(u"القرص: أُزيل WDC PC SN530"_s));
    EXPECT_EQ(partChangeKind(removed(disk(u"WDC"_s, u"1"_s))), PartKind::disk);
}

TEST(PartsChangedNotice, OnlyWithChangesAndEachKindOnce)
{
    const HardwareInventory previous = laptop();

    // A memory swap and a new battery: Memory, Battery in that order.
    HardwareInventory withoutBattery = previous;
    withoutBattery.battery.reset();
    HardwareInventory swappedWithBattery = withoutBattery;
    swappedWithBattery.memory[1] = module(u"ChannelB-DIMM0"_s, u"9F9F9F9F"_s);
    swappedWithBattery.battery = battery(u"01AV421"_s, u"5678"_s);
    const std::optional<PartsChangedNotice> notice = partsChangedNotice(found(visitWith(withoutBattery)), swappedWithBattery);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kinds, (std::vector<PartKind> { PartKind::memory, PartKind::battery }));
    EXPECT_EQ(partsChangedText(*notice, english()), u"Parts changed since the previous visit (7/3/2025 09:05): Memory, Battery"_s);
    EXPECT_EQ(partsChangedText(*notice, arabic()), testing::marks(u"رُصد تبديل قطع منذ الزيارة السابقة (|7/3/2025 09:05|): الذاكرة، البطارية"_s));

    // Two replaced modules: Memory once.
    HardwareInventory bothModules = previous;
    bothModules.memory = { module(u"ChannelA-DIMM0"_s, u"11111111"_s), module(u"ChannelB-DIMM0"_s, u"22222222"_s) };
    EXPECT_EQ(partsChangedNotice(found(visitWith(previous)), bothModules)->kinds, std::vector<PartKind> { PartKind::memory });

    // Only kinds that could not be compared: no banner.
    HardwareInventory unidentified = previous;
    unidentified.battery->serial.clear();
    EXPECT_EQ(partsChangedNotice(found(visitWith(previous)), unidentified), std::nullopt);
    EXPECT_EQ(partsChangedNotice(found(visitWith(previous)), previous), std::nullopt);
    // No earlier parts, no earlier visit, no identity, no answer yet, a failed lookup: nothing.
    EXPECT_EQ(partsChangedNotice(found(visitWith(std::nullopt)), bothModules), std::nullopt);
    EXPECT_EQ(partsChangedNotice(BaselineState::data(std::nullopt), bothModules), std::nullopt);
    EXPECT_EQ(partsChangedNotice(found({ true, std::nullopt, std::nullopt }), bothModules), std::nullopt);
    EXPECT_EQ(partsChangedNotice(BaselineState::loading(), bothModules), std::nullopt);
    EXPECT_EQ(partsChangedNotice(BaselineState::error(std::make_exception_ptr(DatabaseException("locked"))), bothModules),
        std::nullopt);
}

} // namespace
} // namespace brenvik
