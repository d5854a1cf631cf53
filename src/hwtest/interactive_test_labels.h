#pragma once

#include "base/app_localizations.h"
#include "hwtest/interactive_test_results.h"

#include <QString>

namespace brenvik {

// The label every screen shows for a verdict.
QString testVerdictLabel(TestVerdict verdict, const AppLocalizations& l);

// The test's name and its one-line description, as the tests hub lists them.
QString interactiveTestName(InteractiveTestId id, const AppLocalizations& l);
QString interactiveTestDescription(InteractiveTestId id, const AppLocalizations& l);

} // namespace brenvik
