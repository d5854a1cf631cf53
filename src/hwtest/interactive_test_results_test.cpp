#include "hwtest/interactive_test_results.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(InteractiveTestResults, TallyCountsPassedAndFailedOnly)
{
    InteractiveTestResultsNotifier holder;
    int published = 0;
    QObject::connect(&holder, &Holder::changed, [&published] { ++published; });
    EXPECT_EQ(countInteractiveResults(holder.value()), (InteractiveTestTally { 0, 0 }));

    recordInteractiveResult(holder, InteractiveTestId::display, 3, QStringLiteral("dead pixels"), TestVerdict::failed);
    EXPECT_EQ(countInteractiveResults(holder.value()), (InteractiveTestTally { 0, 1 }));
    // The same test again replaces its result.
    recordInteractiveResult(holder, InteractiveTestId::display, 3, QStringLiteral("dead pixels"), TestVerdict::passed);
    EXPECT_EQ(countInteractiveResults(holder.value()), (InteractiveTestTally { 1, 0 }));
    EXPECT_EQ(holder.value().resultOf(InteractiveTestId::display),
        (InteractiveTestResult { TestVerdict::passed, QStringLiteral("dead pixels"), 3 }));

    const TestVerdict rest[] = { TestVerdict::passed, TestVerdict::failed, TestVerdict::passed, TestVerdict::skipped,
        TestVerdict::failed, TestVerdict::passed };
    for (std::size_t i = 0; i < std::size(rest); ++i) {
        recordInteractiveResult(holder, kInteractiveTestIds[i + 1], 0, QString(), rest[i]);
    }
    EXPECT_EQ(countInteractiveResults(holder.value()), (InteractiveTestTally { 4, 2 }));

    resetInteractiveResults(holder);
    EXPECT_EQ(countInteractiveResults(holder.value()), (InteractiveTestTally { 0, 0 }));
    EXPECT_EQ(holder.value().resultOf(InteractiveTestId::network), InteractiveTestResult {});
    EXPECT_EQ(published, 9);
}

} // namespace
} // namespace brenvik
