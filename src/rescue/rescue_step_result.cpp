#include "rescue/rescue_step_result.h"

namespace brenvik {

QString rescueStepLabel(RescueStepId step, const AppLocalizations& l)
{
    switch (step) {
    case RescueStepId::wifi:
        return l.rescueStepWifiLabel();
    case RescueStepId::drivers:
        return l.rescueStepDriversLabel();
    case RescueStepId::browsers:
        return l.rescueStepBrowsersLabel();
    case RescueStepId::apps:
        return l.rescueStepAppsLabel();
    case RescueStepId::docs:
        return l.rescueStepDocsLabel();
    }
    return {};
}

} // namespace brenvik
