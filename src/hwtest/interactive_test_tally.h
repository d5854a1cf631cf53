#pragma once

#include <cstdint>

namespace brenvik {

// How many of the hands-on tests the technician judged working and faulty.
struct InteractiveTestTally {
    std::int64_t passed = 0;
    std::int64_t failed = 0;

    // Tests with a verdict of either kind; 0 means no hands-on test was judged.
    std::int64_t judgedCount() const;

    bool operator==(const InteractiveTestTally&) const = default;
};

} // namespace brenvik
