#include "hwtest/interactive_test_results.h"

#include <algorithm>

namespace brenvik {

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
