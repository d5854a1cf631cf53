#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brenvik {

// The outcome of one detached display-driver installation run, left behind
// by the run and picked up at the next start.
struct DisplayDriverRestoreResult {
    QString packageFolder;
    int total = 0;
    int installed = 0;
    bool rebootRequired = false;
    int alreadyPresent = 0;
    QList<int> failedExitCodes;
    bool needAdmin = false;
    std::optional<QString> error;

    bool operator==(const DisplayDriverRestoreResult&) const = default;
};

// "rescue_handoff" in the application-support folder (not created here).
QString rescueHandoffDirectory();

// Reads the run's "result.json" content (none when it could not be read as
// JSON), with the package folder that "pending.json" named.
DisplayDriverRestoreResult readDriverInstallResult(const std::optional<Json>& content, const QString& pendingPackageFolder);

// The start-up read of the hand-off folder at `now`: the result when the run
// reported (the folder is then removed), none while a run started at most 15
// minutes ago may still be going (the folder stays), and "no_report" for a run
// that never reported. Never fails: any error gives none.
std::optional<DisplayDriverRestoreResult> readRescueHandoff(const QString& folder, const QDateTime& now);
std::optional<DisplayDriverRestoreResult> readRescueHandoff();

// What start-up read; none unless a run reported. Never changes afterwards.
inline const HolderDef<ValueHolder<std::optional<DisplayDriverRestoreResult>>> rescueHandoffResultHolder {
    "rescueHandoffResult",
    [](AppContainer&) { return std::make_unique<ValueHolder<std::optional<DisplayDriverRestoreResult>>>(std::nullopt); }};

} // namespace brenvik
