#include "hwtest/interactive_test_results.h"

#include "system/enum_names.h"

#include <algorithm>

namespace brenvik {

QString toString(InteractiveTestId id)
{
    return enumValueName(kInteractiveTestIdNames, id);
}

std::optional<InteractiveTestId> parseInteractiveTestId(std::string_view name)
{
    return parseEnumValueName<InteractiveTestId>(kInteractiveTestIdNames, name);
}

QString interactiveTestRoute(InteractiveTestId id)
{
    return QStringLiteral("/tests/") + toString(id);
}

QString toString(TestVerdict verdict)
{
    return enumValueName(kTestVerdictNames, verdict);
}

std::optional<TestVerdict> parseTestVerdict(std::string_view name)
{
    return parseEnumValueName<TestVerdict>(kTestVerdictNames, name);
}

InteractiveTestResult InteractiveTestResults::resultOf(InteractiveTestId id) const
{
    const auto found = results.find(id);
    return found == results.end() ? InteractiveTestResult {} : found->second;
}

std::int64_t countFailedInteractiveTests(const InteractiveTestResults& results)
{
    return std::count_if(kInteractiveTestIds.begin(), kInteractiveTestIds.end(),
        [&results](InteractiveTestId id) { return results.resultOf(id).verdict == TestVerdict::failed; });
}

std::int64_t countCompletedInteractiveTests(const InteractiveTestResults& results)
{
    return std::count_if(kInteractiveTestIds.begin(), kInteractiveTestIds.end(),
        [&results](InteractiveTestId id) { return results.resultOf(id).verdict != TestVerdict::pending; });
}

InteractiveTestTally countInteractiveResults(const InteractiveTestResults& results)
{
    const std::int64_t passed = std::count_if(results.results.begin(), results.results.end(),
        [](const auto& entry) { return entry.second.verdict == TestVerdict::passed; });
    return { passed, countFailedInteractiveTests(results) };
}

void recordInteractiveResult(
    InteractiveTestResultsNotifier& holder, InteractiveTestId id, std::int64_t count, const QString& note, TestVerdict verdict)
{
    InteractiveTestResults next = holder.value();
    next.results[id] = InteractiveTestResult { verdict, note, count };
    holder.set(std::move(next));
}

void resetInteractiveResults(InteractiveTestResultsNotifier& holder)
{
    holder.set(InteractiveTestResults {});
}

} // namespace brenvik
