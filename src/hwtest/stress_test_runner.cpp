#include "hwtest/stress_test_runner.h"

#include "base/app_localizations.h"

namespace brenvik {

QString overTemperatureStopReason()
{
    return currentAppLocalizations().stressStopOverTemperature();
}

QString temperatureLostStopReason()
{
    return currentAppLocalizations().stressStopTemperatureLost();
}

} // namespace brenvik
