#include "history/document_test_support.h"
#include "history/history_entries.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;

DeviceHistoryEntry entry(const QString& manufacturer, const QString& model)
{
    DeviceHistoryEntry e;
    e.device.id = manufacturer + u'-' + model;
    e.device.manufacturer = manufacturer;
    e.device.model = model;
    return e;
}

QStringList idsOf(const std::vector<DeviceHistoryEntry>& entries)
{
    QStringList ids;
    for (const DeviceHistoryEntry& e : entries) {
        ids << e.device.id;
    }
    return ids;
}

TEST(HistoryEntries, SearchIsCaseSensitiveOnMakerAndModel)
{
    const std::vector<DeviceHistoryEntry> entries
        = { entry(u"Lenovo"_s, u"ThinkPad T480"_s), entry(u"HP"_s, u"EliteBook 840 G5"_s), entry(u"Dell Inc."_s, u"OptiPlex 7070"_s) };
    const struct {
        QString field;
        QStringList ids;
    } cases[] = {
        { QString(), { u"Lenovo-ThinkPad T480"_s, u"HP-EliteBook 840 G5"_s, u"Dell Inc.-OptiPlex 7070"_s } },
        // A query of blanks only counts as empty.
        { u"   "_s, { u"Lenovo-ThinkPad T480"_s, u"HP-EliteBook 840 G5"_s, u"Dell Inc.-OptiPlex 7070"_s } },
        { u"lenovo"_s, {} },
        { u"Lenovo"_s, { u"Lenovo-ThinkPad T480"_s } },
        { u"  Lenovo "_s, { u"Lenovo-ThinkPad T480"_s } },
        // The model counts as much as the maker.
        { u"840"_s, { u"HP-EliteBook 840 G5"_s } },
        { u"Plex"_s, { u"Dell Inc.-OptiPlex 7070"_s } },
        // "OptiPlex" has only a capital O.
        { u"o"_s, { u"Lenovo-ThinkPad T480"_s, u"HP-EliteBook 840 G5"_s } },
        // Maker and model are not searched as one text.
        { u"HP EliteBook"_s, {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(filterHistoryEntries(entries, historyQuery(c.field))), c.ids) << c.field.toStdString();
    }
}

TEST(HistoryEntries, GradeColours)
{
    const std::pair<QString, QRgb> cases[] = {
        { u"A+"_s, 0xFF16A34A },
        { u"A"_s, 0xFF16A34A },
        { u"B+"_s, 0xFF65A30D },
        { u"B"_s, 0xFF65A30D },
        { u"C"_s, 0xFFF59E0B },
        // Only exactly "C" is amber.
        { u"C+"_s, 0xFFDC2626 },
        { u"D"_s, 0xFFDC2626 },
        { u"F"_s, 0xFFDC2626 },
        { u"?"_s, 0xFFDC2626 },
        { u"a"_s, 0xFFDC2626 },
        { QString(), 0xFF64748B },
    };
    for (const auto& [grade, rgb] : cases) {
        EXPECT_EQ(gradeColor(grade).rgba(), rgb) << grade.toStdString();
    }
}

TEST(HistoryEntries, TitleBadgeAndSubtitle)
{
    EXPECT_EQ(historyEntryTitle(entry(u"LENOVO"_s, u"20W000T9US"_s).device), u"LENOVO — 20W000T9US"_s);
    EXPECT_EQ(historyEntryTitle(entry(QString(), u"20W000T9US"_s).device), u"20W000T9US"_s);
    EXPECT_EQ(historyEntryTitle(entry(QString(), QString()).device), QString());

    DeviceHistoryEntry withoutScan = entry(u"HP"_s, u"ProBook"_s);
    EXPECT_EQ(historyEntryBadge(withoutScan), u"?"_s);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'733'912'345);
    EXPECT_EQ(historyEntrySubtitle(std::nullopt, now, english()), u"No scan sessions"_s);
    EXPECT_EQ(historyEntrySubtitle(std::nullopt, now, arabic()), u"لا توجد جلسات فحص"_s);

    ScanSession latest;
    latest.startedAt = now.addSecs(-(2 * 3600 + 3 * 60 + 59));
    DeviceHistoryEntry scanned = withoutScan;
    scanned.latestSession = latest;
    EXPECT_EQ(historyEntryBadge(scanned), u"?"_s) << "a scan without a grade";
    EXPECT_EQ(historyEntrySubtitle(latest, now, english()), u"Last scan: 2h 3m ago"_s);
    latest.overallGrade = u"B+"_s;
    latest.customerName = u"Nadia Haddad"_s;
    scanned.latestSession = latest;
    EXPECT_EQ(historyEntryBadge(scanned), u"B+"_s);
    EXPECT_EQ(historyEntrySubtitle(latest, now, english()), u"Last scan: 2h 3m ago — Nadia Haddad"_s);
    EXPECT_EQ(historyEntrySubtitle(latest, now, arabic()), u"آخر فحص: 2 س 3 د مضت — Nadia Haddad"_s);
    // A scan dated after now (a clock set back) reads as just now.
    EXPECT_EQ(historyEntrySubtitle(latest, latest.startedAt.addSecs(-30), english()), u"Last scan: 0s ago — Nadia Haddad"_s);
}

} // namespace
} // namespace brenvik
