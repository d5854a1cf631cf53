#include "hwtest/interactive_test_tally.h"

namespace brenvik {

std::int64_t InteractiveTestTally::judgedCount() const
{
    return passed + failed;
}

} // namespace brenvik
