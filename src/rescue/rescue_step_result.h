#pragma once

#include "base/app_localizations.h"
#include "system/enum_names.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace brenvik {

// The steps of a backup, in run order; the names are the manifest's keys.
enum class RescueStepId { wifi, drivers, browsers, apps, docs };

inline constexpr std::array<std::string_view, 5> kRescueStepIdNames { "wifi", "drivers", "browsers", "apps", "docs" };

inline QString toString(RescueStepId step)
{
    return enumValueName(kRescueStepIdNames, step);
}

inline std::optional<RescueStepId> parseRescueStepId(std::string_view name)
{
    return parseEnumValueName<RescueStepId>(kRescueStepIdNames, name);
}

// The step's name as the page's rows and README.txt show it.
QString rescueStepLabel(RescueStepId step, const AppLocalizations& l);

// The outcome of one backup step. Several warnings are lines of one text.
struct RescueStepResult {
    bool ok = false;
    std::int64_t count = 0;
    std::optional<QString> error;
    std::optional<QString> warning;

    bool operator==(const RescueStepResult&) const = default;
};

// The results of the steps that ran, in the order they ran.
using RescueStepResults = std::vector<std::pair<RescueStepId, RescueStepResult>>;

// The result stored under `step`, or none when the step has not run.
inline const RescueStepResult* findStepResult(const RescueStepResults& results, RescueStepId step)
{
    for (const auto& [id, result] : results) {
        if (id == step) {
            return &result;
        }
    }
    return nullptr;
}

} // namespace brenvik
