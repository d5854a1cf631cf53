#include "hwtest/tests_hub_summary.h"

#include "base/app_theme.h"

namespace brenvik {

TestsHubSummary testsHubSummary(const InteractiveTestResults& results, const AppLocalizations& l)
{
    const std::int64_t done = countCompletedInteractiveTests(results);
    const std::int64_t failed = countFailedInteractiveTests(results);
    TestsHubSummary summary;
    summary.allDone = done == static_cast<std::int64_t>(kInteractiveTestIds.size());
    summary.iconColor = failed > 0 ? health::critical : kBrandColor;
    if (done == 0) {
        summary.text = l.testsHubHint();
        return summary;
    }
    // The 7 is the number of tests, not a count of anything done.
    summary.text = l.testsHubDoneLead() + QString::number(done) + l.testsHubDoneOf() + QString::number(kInteractiveTestIds.size())
        + l.testsHubDoneTail();
    if (failed > 0) {
        summary.text += QStringLiteral(" · ") + QString::number(failed) + l.testsHubProblemsTail();
    }
    return summary;
}

} // namespace brenvik
