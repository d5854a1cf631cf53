#include "base/route_table.h"
#include "hwtest/interactive_test_labels.h"
#include "hwtest/interactive_test_results.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <string>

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

struct CountCase {
    const char* name;
    std::map<InteractiveTestId, TestVerdict> verdicts;
    InteractiveTestTally tally;
    std::int64_t completed;
    std::int64_t failed;
};

InteractiveTestResults resultsOf(const std::map<InteractiveTestId, TestVerdict>& verdicts)
{
    InteractiveTestResults results;
    for (const auto& [id, verdict] : verdicts) {
        results.results[id] = InteractiveTestResult { verdict, QString(), 0 };
    }
    return results;
}

TEST(InteractiveTestResults, CountsOfAResultMap)
{
    using enum InteractiveTestId;
    const TestVerdict passed = TestVerdict::passed;
    const TestVerdict failed = TestVerdict::failed;
    const CountCase cases[] = {
        { "no results", {}, { 0, 0 }, 0, 0 },
        { "five passed, two failed",
            { { display, passed }, { keyboard, failed }, { touchpad, passed }, { audio, passed }, { camera, failed },
                { ports, passed }, { network, passed } },
            { 5, 2 }, 7, 2 },
        // Skipped is done, yet neither passed nor failed.
        { "a skipped entry", { { audio, TestVerdict::skipped }, { camera, passed } }, { 1, 0 }, 2, 0 },
        // A pending entry reads like no entry.
        { "a pending entry", { { ports, TestVerdict::pending }, { network, failed } }, { 0, 1 }, 1, 1 },
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InteractiveTestResults results = resultsOf(c.verdicts);
        EXPECT_EQ(countInteractiveResults(results), c.tally);
        EXPECT_EQ(countCompletedInteractiveTests(results), c.completed);
        EXPECT_EQ(countFailedInteractiveTests(results), c.failed);
    }
}

TEST(InteractiveTestResults, ValueNamesRoundTripAndNameTheRoutes)
{
    const char* names[] = { "display", "keyboard", "touchpad", "audio", "camera", "ports", "network" };
    for (std::size_t i = 0; i < kInteractiveTestIds.size(); ++i) {
        const InteractiveTestId id = kInteractiveTestIds[i];
        EXPECT_EQ(toString(id), QLatin1String(names[i]));
        EXPECT_EQ(parseInteractiveTestId(names[i]), id);
        const std::optional<RouteMatch> route = matchRoute(interactiveTestRoute(id));
        ASSERT_TRUE(route.has_value()) << names[i];
        EXPECT_EQ(route->route->pattern, QStringLiteral("/tests/") + QLatin1String(names[i]));
    }
    for (const TestVerdict verdict : { TestVerdict::pending, TestVerdict::passed, TestVerdict::failed, TestVerdict::skipped }) {
        EXPECT_EQ(parseTestVerdict(toString(verdict).toStdString()), verdict);
    }
    EXPECT_EQ(toString(TestVerdict::skipped), QStringLiteral("skipped"));
    for (const char* unknown : { "", "Display", "usb", "passed " }) {
        EXPECT_EQ(parseInteractiveTestId(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(parseTestVerdict("Passed"), std::nullopt);
}

TEST(InteractiveTestResults, VerdictLabelsInBothLanguages)
{
    const struct {
        TestVerdict verdict;
        const char* english;
        const char* arabic;
    } cases[] = {
        { TestVerdict::pending, "Not tested", "لم يُختبر" },
        { TestVerdict::passed, "Working", "سليم" },
        { TestVerdict::failed, "Faulty", "معطوب" },
        { TestVerdict::skipped, "Skipped", "تُم تخطيه" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testVerdictLabel(c.verdict, EnglishLocalizations()), QString::fromUtf8(c.english));
        EXPECT_EQ(testVerdictLabel(c.verdict, ArabicLocalizations()), QString::fromUtf8(c.arabic));
    }
}

} // namespace
} // namespace brenvik
