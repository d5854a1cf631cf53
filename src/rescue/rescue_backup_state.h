#pragma once

#include "rescue/rescue_step_result.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace brenvik {

enum class StepStatus { pending, running, done, failed, skipped };
inline constexpr std::array<std::string_view, 5> kStepStatusNames { "pending", "running", "done", "failed", "skipped" };
QString toString(StepStatus status);

enum class RescuePhase { idle, running, done };
inline constexpr std::array<std::string_view, 3> kRescuePhaseNames { "idle", "running", "done" };
QString toString(RescuePhase phase);

inline constexpr std::array<RescueStepId, 5> kAllRescueSteps { RescueStepId::wifi, RescueStepId::drivers,
    RescueStepId::browsers, RescueStepId::apps, RescueStepId::docs };

using RescueStepSelection = std::set<RescueStepId>;

RescueStepSelection allRescueSteps();

// One line of the progress list.
struct RescueStepRow {
    RescueStepId step = RescueStepId::wifi;
    StepStatus status = StepStatus::pending;
    std::optional<QString> message;
    bool notSelected = false;
    std::optional<QString> warning;

    bool operator==(const RescueStepRow&) const = default;
};

// The package measured before anything is written. A freeBytes below 0 is
// free space the script did not measure.
struct RescueEstimate {
    QString driveLetter;
    std::int64_t freeBytes = -1;
    std::int64_t driversBytes = 0;
    std::int64_t wifiBytes = 0;
    std::int64_t browsersBytes = 0;
    std::int64_t appsBytes = 0;
    std::int64_t docsBytes = 0;

    std::int64_t bytesOf(RescueStepId step) const;

    bool operator==(const RescueEstimate&) const = default;
};

// What the package folder holds after the run.
struct RescueBackupResult {
    std::int64_t bytes = 0;
    std::int64_t files = 0;
    QString path;

    bool operator==(const RescueBackupResult&) const = default;
};

struct RescueBackupState {
    RescuePhase phase = RescuePhase::idle;
    QString destination;
    std::vector<RescueStepRow> steps;
    std::optional<QString> error;
    std::optional<RescueBackupResult> result;
    RescueStepSelection selected = allRescueSteps();
    std::optional<RescueEstimate> estimate;
    std::optional<std::int64_t> driversBytesWritten;

    bool operator==(const RescueBackupState&) const = default;
};

// The selected steps among wifi, drivers, browsers and apps, in run order, then docs always.
std::vector<RescueStepId> rescueOrderedSteps(const RescueStepSelection& selection);
// One pending row per step that runs, a skipped "not selected" row for the others.
std::vector<RescueStepRow> initialStepRows(const RescueStepSelection& selection);
// The step's row with a new status; message and warning change only when given.
std::vector<RescueStepRow> setStepRow(std::vector<RescueStepRow> rows, RescueStepId step, StepStatus status,
    std::optional<QString> message = std::nullopt, std::optional<QString> warning = std::nullopt);

} // namespace brenvik
