#include "base/micro_time.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

MicroTime local(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return MicroTime::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::LocalTime));
}

TEST(MicroTime, IsoLocalTextShowsMicrosecondsOnlyWhenNotZero)
{
    struct Case {
        MicroTime time;
        const char* text;
    };
    const Case cases[] = {
        { local(2025, 3, 7, 14, 5, 9, 123) + 456us, "2025-03-07T14:05:09.123456" },
        { local(2025, 3, 7, 14, 5, 9, 123), "2025-03-07T14:05:09.123" },
        { local(2025, 3, 7, 14, 5, 9, 0) + 1us, "2025-03-07T14:05:09.000001" },
        { local(2025, 3, 7, 14, 5, 9, 0), "2025-03-07T14:05:09.000" },
        { local(2024, 12, 31, 23, 59, 59, 999) + 999us, "2024-12-31T23:59:59.999999" },
        // Before 1970 the microseconds still count forward within the millisecond.
        { local(1969, 7, 20, 20, 17, 40, 5) + 7us, "1969-07-20T20:17:40.005007" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time.toIsoLocalText(), QLatin1String(c.text));
    }
}

TEST(MicroTime, KeepsMicrosecondsThatQDateTimeDrops)
{
    const MicroTime base = local(2025, 1, 2, 3, 4, 5, 6);
    const MicroTime later = base + 1us;
    EXPECT_LT(base, later);
    EXPECT_EQ(later - base, 1us);
    EXPECT_EQ(later.toLocalDateTime(), base.toLocalDateTime());
    EXPECT_EQ(MicroTime::fromMicrosecondsSinceEpoch(-1).toLocalDateTime().toMSecsSinceEpoch(), -1);
    EXPECT_EQ(MicroTime::fromMicrosecondsSinceEpoch(1'700'000'000'123'456).microsecondsSinceEpoch(), 1'700'000'000'123'456);
}

TEST(MicroTime, NowIsTheSystemClock)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const MicroTime now = MicroTime::now();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(now.microsecondsSinceEpoch(), before * 1000);
    EXPECT_LE(now.microsecondsSinceEpoch(), (after + 1) * 1000);
}

} // namespace
} // namespace brenvik
