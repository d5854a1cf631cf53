#pragma once

#include "base/app_localizations.h"
#include "hwtest/interactive_test_results.h"

#include <QColor>
#include <QString>

namespace brenvik {

// What the summary card of the tests hub says about the results.
struct TestsHubSummary {
    // All seven tests have a verdict (skipped ones included).
    bool allDone = false;
    // The accent colour, or red once any test failed.
    QColor iconColor;
    QString text;

    bool operator==(const TestsHubSummary&) const = default;
};

TestsHubSummary testsHubSummary(const InteractiveTestResults& results, const AppLocalizations& l);

} // namespace brenvik
