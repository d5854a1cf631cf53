#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>

namespace brenvik {

// An instant to the microsecond, counted from 1970-01-01 00:00 UTC. QDateTime
// keeps milliseconds only; file times, quarantine run names and audit times
// need the microseconds too.
class MicroTime {
public:
    constexpr MicroTime() = default;
    static constexpr MicroTime fromMicrosecondsSinceEpoch(std::int64_t microseconds) { return MicroTime(microseconds); }
    static MicroTime fromDateTime(const QDateTime& dateTime);
    static MicroTime now();

    constexpr std::int64_t microsecondsSinceEpoch() const { return m_us; }
    // Local time, cut to the millisecond.
    QDateTime toLocalDateTime() const;

    // Local date and time as "2025-03-07T14:05:09.123", followed by three
    // more digits only when the microseconds are not zero
    // ("2025-03-07T14:05:09.123456"); no zone suffix.
    QString toIsoLocalText() const;

    constexpr MicroTime operator+(std::chrono::microseconds d) const { return MicroTime(m_us + d.count()); }
    constexpr MicroTime operator-(std::chrono::microseconds d) const { return MicroTime(m_us - d.count()); }
    constexpr std::chrono::microseconds operator-(MicroTime other) const { return std::chrono::microseconds(m_us - other.m_us); }
    constexpr auto operator<=>(const MicroTime&) const = default;

private:
    constexpr explicit MicroTime(std::int64_t microseconds) : m_us(microseconds) {}

    std::int64_t m_us = 0;
};

// Where services read the current time, so tests can set it.
using MicroClock = std::function<MicroTime()>;

} // namespace brenvik
