#pragma once

#include <cstdint>
#include <limits>

namespace brenvik {

// Figures in a reply can be anything; sums and products of them stop at the
// limits of the type instead of wrapping round.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > max - b) {
        return max;
    }
    if (b < 0 && a < min - b) {
        return min;
    }
    return a + b;
}

inline std::int64_t saturatingScale(std::int64_t value, std::int64_t positiveFactor)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    if (value > max / positiveFactor) {
        return max;
    }
    if (value < min / positiveFactor) {
        return min;
    }
    return value * positiveFactor;
}

} // namespace brenvik
