#pragma once

#include "rescue/display_handoff.h"

#include <QString>

#include <optional>

namespace brenvik {

class AppLocalizations;

// The one line the restore page shows for an action: green when ok.
struct RestoreMessage {
    QString text;
    bool ok = false;

    bool operator==(const RestoreMessage&) const = default;
};

// What the Wi-Fi restore script reported.
struct WifiRestoreResult {
    int added = 0;
    int skipped = 0;
    int failed = 0;
    int verified = 0;
    std::optional<QString> error;

    bool operator==(const WifiRestoreResult&) const = default;
};

// What a driver restore came to.
struct DriverRestoreOutcome {
    // Graphics-driver INF files kept sealed for the final step.
    int displayRemaining = 0;
    std::optional<QString> error;
    int infCount = 0;
    bool ok = false;

    bool operator==(const DriverRestoreOutcome&) const = default;
};

// Texts come from `catalogue`, else from the process-wide one.
RestoreMessage wifiRestoreMessage(const WifiRestoreResult& result, const AppLocalizations* catalogue = nullptr);
RestoreMessage driverRestoreMessage(const DriverRestoreOutcome& outcome, const AppLocalizations* catalogue = nullptr);

// No error, no administrator rights missing and no install failed.
bool displayRestoreSucceeded(const DisplayDriverRestoreResult& result);
QString displayRestoreResultText(const DisplayDriverRestoreResult& result, const AppLocalizations* catalogue = nullptr);

} // namespace brenvik
