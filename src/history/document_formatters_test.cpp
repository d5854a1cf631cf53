#include "base/app_localizations.h"
#include "history/document_formatters.h"
#include "history/document_test_support.h"
#include "scan/scan_summary.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;
using testing::marks;

TEST(DocumentFormatters, SignedDelta)
{
    const std::pair<std::int64_t, const char*> cases[] = { { 1, "+1" }, { 7, "+7" }, { 0, "0" }, { -3, "-3" }, { -12, "-12" } };
    for (const auto& [delta, text] : cases) {
        EXPECT_EQ(formatSignedDelta(delta), QLatin1String(text));
    }
}

TEST(DocumentFormatters, DocumentDateUsesTheTimesOwnFields)
{
    EXPECT_EQ(formatDocumentDate(QDateTime(QDate(2025, 3, 7), QTime(9, 5))), u"2025/03/07 09:05"_s);
    EXPECT_EQ(formatDocumentDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0))), u"2026/01/01 00:00"_s);
    EXPECT_EQ(formatDocumentDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone::utc())), u"2024/12/31 23:59"_s);
    // Whatever zone the time carries, its own clock is printed.
    EXPECT_EQ(formatDocumentDate(QDateTime(QDate(2025, 6, 1), QTime(14, 30), QTimeZone(3 * 3600))), u"2025/06/01 14:30"_s);
}

TEST(DocumentFormatters, DiskVerdicts)
{
    EXPECT_EQ(diskVerdictByName(u"failing"_s), DiskVerdict::failing);
    EXPECT_EQ(diskVerdictByName(u"unmeasured"_s), DiskVerdict::unmeasured);
    EXPECT_EQ(diskVerdictByName(u"Failing"_s), std::nullopt);
    EXPECT_EQ(diskVerdictByName(u" healthy"_s), std::nullopt);
    EXPECT_EQ(diskVerdictByName(QString()), std::nullopt);
}

TEST(DocumentFormatters, GraphicsStressVerdicts)
{
    const struct {
        QString name;
        QString english;
        QString arabic;
    } labels[] = {
        { u"healthy"_s, u"Stable"_s, u"مستقر"_s },
        { u"unstable"_s, u"Unstable"_s, u"غير مستقر"_s },
        { u"overheating"_s, u"Overheating"_s, u"سخونة زائدة"_s },
        { u"lowUtilization"_s, u"Insufficient load"_s, u"تحميل غير كافٍ"_s },
        { u"unknownMetrics"_s, u"Metrics unavailable"_s, u"مقاييس غير متاحة"_s },
        { u"Healthy"_s, QString(), QString() },
        { u"melted"_s, QString(), QString() },
        { QString(), QString(), QString() },
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name.toStdString());
        EXPECT_EQ(gpuStressVerdictLabel(l.name, english()), l.english);
        EXPECT_EQ(gpuStressVerdictLabel(l.name, arabic()), l.arabic);
    }
}

TEST(DocumentFormatters, DeviceName)
{
    const struct {
        QString manufacturer;
        QString model;
        QString name;
    } cases[] = {
        { u"Dell Inc."_s, u"Latitude 7490"_s, u"Dell Inc. Latitude 7490"_s },
        { QString(), u"X1"_s, u"X1"_s },
        { u"LENOVO"_s, QString(), u"LENOVO"_s },
        { QString(), QString(), QString() },
        // Not trimmed: what the machine reported is kept.
        { u" HP"_s, u"840 "_s, u" HP 840 "_s },
    };
    for (const auto& c : cases) {
        ScanSummary summary;
        summary.manufacturer = c.manufacturer;
        summary.model = c.model;
        EXPECT_EQ(deviceName(summary), c.name);
    }
}

} // namespace
} // namespace brenvik
