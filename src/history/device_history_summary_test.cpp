#include "history/device_history_summary.h"
#include "history/document_test_support.h"
#include "history/inventory_test_support.h"
#include "scan/scan_summary.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace testing::inventory;
using testing::arabic;
using testing::english;

const QDateTime kFirstVisit = QDateTime::fromSecsSinceEpoch(1'704'700'800, QTimeZone::utc());

ScanSession stored(const QString& id, QDateTime startedAt, const std::optional<ScanSummary>& summary)
{
    ScanSession s;
    s.id = id;
    s.startedAt = std::move(startedAt);
    s.summaryJson = summary ? summaryToJson(*summary).dump() : std::string("{not json");
    return s;
}

ScanSummary withParts(std::optional<HardwareInventory> parts, std::optional<std::int64_t> weakestDisk = std::nullopt)
{
    ScanSummary s;
    s.parts = std::move(parts);
    if (weakestDisk) {
        s.disks = { { u"ssd"_s, u"healthy"_s, 512 * kGiB, weakestDisk, std::nullopt } };
    }
    return s;
}

TEST(VisitTrend, BatteryTrendWithAndWithoutAMonth)
{
    ScanSession oldest = stored(u"o"_s, kFirstVisit, withParts(std::nullopt, 98));
    oldest.overallGrade = u"A"_s;
    oldest.overallScore = 91;
    oldest.batteryHealthPercent = 90;
    ScanSession newest = stored(u"n"_s, kFirstVisit.addDays(45), withParts(std::nullopt, 95));
    newest.overallGrade = u"B+"_s;
    newest.overallScore = 84;
    newest.batteryHealthPercent = 84;

    const VisitTrend trend = visitTrend(oldest, newest, english());
    EXPECT_EQ(trend.gradeLine, u"Grade: A → B+"_s);
    EXPECT_EQ(trend.scores, u"91 → 84"_s);
    EXPECT_EQ(trend.batteryLine, u"Battery health was 90% — now 84% (down 6% over 1 month)"_s);
    EXPECT_EQ(trend.diskLine, u"Disk health was 98% — now 95% (down 3% over 1 month)"_s);

    newest.startedAt = kFirstVisit.addDays(29);
    EXPECT_EQ(visitTrend(oldest, newest, english()).batteryLine, u"Battery health was 90% — now 84% (down 6%)"_s);
    const VisitTrend arabicTrend = visitTrend(oldest, newest, arabic());
    EXPECT_EQ(arabicTrend.batteryLine, u"صحة البطارية كانت 90% — الآن 84% (انخفاض 6%)"_s);
    // Grades keep their order on an Arabic screen, the arrow reads from the older one.
    EXPECT_EQ(arabicTrend.gradeLine, QString(u"الدرجة: |A| ^←^ |B+|"_s).replace(u'|', QChar(0x200E)).replace(u'^', QChar(0x200F)));
}

TEST(VisitTrend, UnknownValuesLeaveTheirLinesOut)
{
    ScanSession oldest = stored(u"o"_s, kFirstVisit, std::nullopt);
    ScanSession newest = stored(u"n"_s, kFirstVisit.addDays(400), withParts(std::nullopt, 95));
    newest.batteryHealthPercent = 70;
    const VisitTrend trend = visitTrend(oldest, newest, english());
    EXPECT_EQ(trend.scores, u"- → -"_s);
    EXPECT_EQ(trend.batteryLine, std::nullopt);
    EXPECT_EQ(trend.diskLine, std::nullopt) << "an unreadable summary has no disk health";
    EXPECT_EQ(trend.gradeLine, u"Grade:  → "_s);
}

TEST(VisitTrend, TrendWordsAndMonthForms)
{
    EXPECT_EQ(trendText(0, 0, english()), u"up 0%"_s);
    EXPECT_EQ(trendText(2.6, 2, english()), u"up 3% over 2 months"_s);
    EXPECT_EQ(trendText(-6, 1, english()), u"down 6% over 1 month"_s);
    const std::pair<std::int64_t, QString> arabicMonths[] = {
        { 1, u"ارتفاع 5% خلال شهر واحد"_s },
        { 2, u"ارتفاع 5% خلال شهرين"_s },
        { 3, u"ارتفاع 5% خلال 3 أشهر"_s },
        { 11, u"ارتفاع 5% خلال 11 شهراً"_s },
        { 100, u"ارتفاع 5% خلال 100 شهر"_s },
    };
    for (const auto& [months, text] : arabicMonths) {
        EXPECT_EQ(trendText(5, months, arabic()), text) << months;
    }
    EXPECT_EQ(trendText(-4, 0, arabic()), u"انخفاض 4%"_s);

    EXPECT_EQ(monthsBetween(kFirstVisit, kFirstVisit.addDays(29)), 0);
    EXPECT_EQ(monthsBetween(kFirstVisit, kFirstVisit.addDays(30)), 1);
    // Whole days: a second short of 30 days is 29 of them.
    EXPECT_EQ(monthsBetween(kFirstVisit, kFirstVisit.addDays(30).addSecs(-1)), 0);
    EXPECT_EQ(monthsBetween(kFirstVisit, kFirstVisit.addDays(90)), 3);
}

TEST(PartChangesBetweenVisits, UntrackedUnchangedAndChangedVisits)
{
    HardwareInventory before = laptop();
    HardwareInventory swapped = before;
    swapped.memory[1] = module(u"ChannelB-DIMM0"_s, u"9F9F9F9F"_s, u"HMA81GS6CJR8N-VK"_s);
    HardwareInventory newBattery = swapped;
    newBattery.battery = battery(u"01AV421"_s, u"5678"_s);

    // Newest first, as the page reads them.
    const auto at = [](int days) { return kFirstVisit.addDays(days); };

    EXPECT_EQ(partChangesBetweenVisits({ stored(u"2"_s, at(10), withParts(std::nullopt)), stored(u"1"_s, at(0), withParts(std::nullopt)) }),
        PartChangesHistory {});

    const PartChangesHistory unchanged = partChangesBetweenVisits({ stored(u"3"_s, at(20), withParts(before)),
        stored(u"2"_s, at(10), withParts(before)), stored(u"1"_s, at(0), withParts(std::nullopt)) });
    EXPECT_TRUE(unchanged.compared);
    EXPECT_TRUE(unchanged.visits.empty());

    // An unreadable summary between two tracked visits breaks both pairs it is in.
    const PartChangesHistory broken = partChangesBetweenVisits(
        { stored(u"3"_s, at(20), withParts(swapped)), stored(u"2"_s, at(10), std::nullopt), stored(u"1"_s, at(0), withParts(before)) });
    EXPECT_FALSE(broken.compared);

    const PartChangesHistory changed = partChangesBetweenVisits({ stored(u"4"_s, at(30), withParts(newBattery)),
        stored(u"3"_s, at(20), withParts(swapped)), stored(u"2"_s, at(10), withParts(before)), stored(u"1"_s, at(0), withParts(before)) });
    EXPECT_TRUE(changed.compared);
    const PartChangesHistory expected { true,
        { { at(20), at(30), { replaced(battery(u"01AV421"_s, u"1234"_s), battery(u"01AV421"_s, u"5678"_s)) } },
            { at(10), at(20), { replaced(before.memory[1], swapped.memory[1]) } } } };
    EXPECT_EQ(changed, expected);
}

TEST(SessionTile, SubtitleFromWhatTheSessionHas)
{
    ScanSession session = stored(u"s"_s, kFirstVisit, withParts(std::nullopt, 97));
    session.batteryHealthPercent = 84.4;
    session.ramTotalBytes = 16 * kGiB;
    EXPECT_EQ(sessionTileSubtitle(session, english()), u"Battery 84% · Storage: 97% health · Memory 16.0 GB"_s);
    EXPECT_EQ(sessionTileSubtitle(session, arabic()), u"البطارية 84% · التخزين: صحة 97% · الذاكرة 16.0 GB"_s);

    ScanSession unreadable = stored(u"u"_s, kFirstVisit, std::nullopt);
    unreadable.ramTotalBytes = 0;
    EXPECT_EQ(sessionTileSubtitle(unreadable, english()), QString());
    EXPECT_EQ(sessionBadge(unreadable), u"?"_s);
    EXPECT_EQ(sessionScoreText(unreadable), u"-/100"_s);
    unreadable.overallGrade = u"C"_s;
    unreadable.overallScore = 61;
    EXPECT_EQ(sessionBadge(unreadable), u"C"_s);
    EXPECT_EQ(sessionScoreText(unreadable), u"61/100"_s);
}

} // namespace
} // namespace brenvik
