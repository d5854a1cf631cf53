#include "hwtest/interactive_test_labels.h"

namespace brenvik {

QString testVerdictLabel(TestVerdict verdict, const AppLocalizations& l)
{
    switch (verdict) {
    case TestVerdict::pending:
        return l.testVerdictPending();
    case TestVerdict::passed:
        return l.testVerdictPassed();
    case TestVerdict::failed:
        return l.testVerdictFailed();
    case TestVerdict::skipped:
        return l.testVerdictSkipped();
    }
    return {};
}

QString interactiveTestName(InteractiveTestId id, const AppLocalizations& l)
{
    switch (id) {
    case InteractiveTestId::display:
        return l.displayTestName();
    case InteractiveTestId::keyboard:
        return l.keyboardTestName();
    case InteractiveTestId::touchpad:
        return l.touchpadTestName();
    case InteractiveTestId::audio:
        return l.audioTestName();
    case InteractiveTestId::camera:
        return l.cameraTestName();
    case InteractiveTestId::ports:
        return l.portsTestName();
    case InteractiveTestId::network:
        return l.networkTestName();
    }
    return {};
}

QString interactiveTestDescription(InteractiveTestId id, const AppLocalizations& l)
{
    switch (id) {
    case InteractiveTestId::display:
        return l.displayTestDescription();
    case InteractiveTestId::keyboard:
        return l.keyboardTestDescription();
    case InteractiveTestId::touchpad:
        return l.touchpadTestDescription();
    case InteractiveTestId::audio:
        return l.audioTestDescription();
    case InteractiveTestId::camera:
        return l.cameraTestDescription();
    case InteractiveTestId::ports:
        return l.portsTestDescription();
    case InteractiveTestId::network:
        return l.networkTestDescription();
    }
    return {};
}

} // namespace brenvik
