#include "base/micro_time.h"

namespace brenvik {

namespace {

constexpr std::int64_t kMicrosPerMilli = 1000;

// Division that rounds towards minus infinity, so instants before 1970 keep a
// non-negative remainder.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

MicroTime MicroTime::fromDateTime(const QDateTime& dateTime)
{
    return MicroTime(dateTime.toMSecsSinceEpoch() * kMicrosPerMilli);
}

MicroTime MicroTime::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return MicroTime(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

QDateTime MicroTime::toLocalDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_us, kMicrosPerMilli), Qt::LocalTime);
}

QString MicroTime::toIsoLocalText() const
{
    QString text = toLocalDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const std::int64_t micros = m_us - floorDiv(m_us, kMicrosPerMilli) * kMicrosPerMilli;
    if (micros != 0) {
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace brenvik
