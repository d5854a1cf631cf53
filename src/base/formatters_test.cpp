#include "base/app_localizations.h"
#include "base/formatters.h"
#include "base/locale_codes.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

struct ByteCase {
    std::int64_t bytes;
    int digits;
    const char* expected;
};

TEST(FormatByteSize, Table)
{
    constexpr std::int64_t KiB = 1024;
    constexpr std::int64_t GiB = KiB * KiB * KiB;
    const ByteCase cases[] = {
        {0, 1, "0 B"},
        {-5, 1, "0 B"},
        {1, 1, "1.0 B"},
        {512, 1, "512.0 B"},
        {1023, 1, "1023.0 B"},
        {1024, 1, "1.0 KB"},
        {1536, 1, "1.5 KB"},
        {1000000, 1, "976.6 KB"},
        {1048575, 1, "1024.0 KB"},
        {1048576, 1, "1.0 MB"},
        {1280, 1, "1.3 KB"}, // an exact half rounds away from zero
        {16 * GiB, 0, "16 GB"},
        {1536, 0, "2 KB"},
        {GiB * KiB, 2, "1.00 TB"},
        {GiB * KiB * KiB, 1, "1.0 PB"},
        {GiB * KiB * KiB * KiB, 1, "1024.0 PB"},
        {INT64_MAX, 1, "8192.0 PB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatByteSize(c.bytes, c.digits), QString::fromLatin1(c.expected)) << c.bytes << " / " << c.digits;
    }
}

TEST(FormatFixed, HalvesRoundAwayFromZero)
{
    EXPECT_EQ(formatFixed(2.5, 0), u"3"_s);
    EXPECT_EQ(formatFixed(-2.5, 0), u"-3"_s);
    EXPECT_EQ(formatFixed(0.125, 2), u"0.13"_s);
    EXPECT_EQ(formatFixed(9.95, 1), u"9.9"_s) << "9.95 is stored just below the half";
    EXPECT_EQ(formatFixed(99.5, 0), u"100"_s);
    EXPECT_EQ(formatFixed(12.0, 2), u"12.00"_s);
    EXPECT_EQ(formatFixed(-0.04, 1), u"0.0"_s);
    EXPECT_EQ(formatFixed(1e21, 0), u"1000000000000000000000"_s);
}

TEST(FormatPercentAndTemperature, Forms)
{
    EXPECT_EQ(formatPercent(42), u"42%"_s);
    EXPECT_EQ(formatPercent(12.345, 1), u"12.3%"_s);
    EXPECT_EQ(formatTemperature(41.6, &lookupAppLocalizations(QLocale(u"en"_s))), u"42°C"_s);
    EXPECT_EQ(formatTemperature(41.4, &lookupAppLocalizations(QLocale(u"ar"_s))), u"41°م"_s);
    applyLocale(u"en"_s);
    EXPECT_EQ(formatTemperature(30), u"30°C"_s);
    applyLocale(u"ar"_s);
    EXPECT_EQ(formatTemperature(30), u"30°م"_s);
}

TEST(FormatShortDateTime, DayMonthYearWithTwoDigitTime)
{
    const struct {
        QDate date;
        QTime time;
        QString expected;
    } cases[] = {
        {{2025, 3, 7}, {9, 5}, u"7/3/2025 09:05"_s},
        {{2024, 12, 25}, {14, 30}, u"25/12/2024 14:30"_s},
        {{2026, 1, 1}, {0, 0}, u"1/1/2026 00:00"_s},
        {{2025, 10, 31}, {23, 59, 59, 999}, u"31/10/2025 23:59"_s},
    };
    for (const auto& c : cases) {
        const QDateTime local(c.date, c.time);
        EXPECT_EQ(formatShortDateTime(local), c.expected);
        // The time's own fields, whatever its zone.
        EXPECT_EQ(formatShortDateTime(QDateTime(c.date, c.time, QTimeZone(5 * 3600))), c.expected);
    }
    // The same Western digits whatever the interface language.
    const QLocale before;
    QLocale::setDefault(QLocale(u"ar_EG"_s));
    EXPECT_EQ(formatShortDateTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5))), u"7/3/2025 09:05"_s);
    QLocale::setDefault(before);
}

TEST(JoinNonEmpty, SkipsOnlyEmptyParts)
{
    const struct {
        QStringList parts;
        QString joined;
    } cases[] = {
        {{QStringLiteral("Dell"), QString(), QStringLiteral("7070")}, QStringLiteral("Dell — 7070")},
        {{QString(), QStringLiteral("")}, QString()},
        {{QStringLiteral(" "), QStringLiteral("x")}, QStringLiteral("  — x")}, // a blank is a part
        {{}, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinNonEmpty(c.parts, QStringLiteral(" — ")), c.joined) << c.parts.join(u'|').toStdString();
    }
}

TEST(TryParseDate, AcceptedForms)
{
    const auto dateOnly = tryParseDate(u"2024-05-01"_s);
    ASSERT_TRUE(dateOnly);
    EXPECT_EQ(*dateOnly, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(dateOnly->timeSpec(), Qt::LocalTime);

    const auto compact = tryParseDate(u"20240501T1230Z"_s);
    ASSERT_TRUE(compact);
    EXPECT_EQ(*compact, QDateTime(QDate(2024, 5, 1), QTime(12, 30), QTimeZone::utc()));

    const auto offset = tryParseDate(u"2024-05-01T12:30:15.250+02:00"_s);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 30, 15, 250), QTimeZone::utc()));

    const auto spaced = tryParseDate(u"2024-05-01 23:59:59,5 -0130"_s);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->toUTC(), QDateTime(QDate(2024, 5, 2), QTime(1, 29, 59, 500), QTimeZone::utc()));
}

TEST(TryParseDate, RejectedForms)
{
    for (const QString& text : {u""_s, u"01/05/2024"_s, u"n/a"_s, u"2024-5-1"_s, u"2024-05-01T"_s, u"2024-13-01"_s,
                                u"2024-05-01T25:00"_s, u" 2024-05-01"_s, u"2024-05-01Z"_s}) {
        EXPECT_FALSE(tryParseDate(text)) << text.toStdString();
    }
}

TEST(LocaleFromCode, Table)
{
    EXPECT_EQ(localeFromCode(u"AR"_s), u"ar"_s);
    EXPECT_EQ(localeFromCode(u"ar-SA"_s), u"ar"_s);
    EXPECT_EQ(localeFromCode(u"ar_EG"_s), u"ar"_s);
    EXPECT_EQ(localeFromCode(u"  en-US \n"_s), u"en"_s);
    EXPECT_EQ(localeFromCode(std::nullopt), std::nullopt);
    EXPECT_EQ(localeFromCode(u""_s), std::nullopt);
    EXPECT_EQ(localeFromCode(u"-en"_s), std::nullopt);
    EXPECT_EQ(localeFromCode(u"english"_s), std::nullopt);
    EXPECT_EQ(localeFromCode(u"fr-FR"_s), std::nullopt);
    EXPECT_EQ(supportedLocaleFor(u"fr"_s), u"ar"_s);
    EXPECT_EQ(supportedLocaleFor(u"en_GB"_s), u"en"_s);
}

} // namespace
} // namespace brenvik
