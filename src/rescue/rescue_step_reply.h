#pragma once

#include "base/app_localizations.h"
#include "base/json.h"
#include "rescue/rescue_step_result.h"

#include <QString>

#include <optional>

namespace brenvik {

// The message of a rescue script's error code, backup and restore alike;
// none when the reply carries no code. Codes are matched exactly as sent.
std::optional<QString> rescueErrorText(const Json& reply, const AppLocalizations& l);

// The warnings a step reply carries, one per line; none without any.
std::optional<QString> rescueStepWarning(const Json& reply, const AppLocalizations& l);

// A step script's reply as a step result; only the JSON value true counts as ok.
RescueStepResult parseRescueStepResult(const Json& reply, const AppLocalizations& l);

} // namespace brenvik
