#pragma once

#include "rescue/rescue_backup_state.h"
#include "system/file_layer.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// SystemDrive, or "C:" when it is not set.
QString systemDriveLetter();
// The drive ("C:") when the destination lies on the system drive; none
// otherwise, and always for a system drive that is not one letter.
std::optional<QString> systemDriveOf(const QString& destination, const QString& systemDrive);

// What the selected steps and the reports need, with a margin of 5 % and at
// least 16 MiB.
std::int64_t rescueNeededBytes(const RescueEstimate& estimate, const RescueStepSelection& selection);
// Unmeasured free space always fits; free space equal to the need fits.
bool rescueEstimateFits(const RescueEstimate& estimate, const RescueStepSelection& selection);

// A path of three characters or more on a drive letter other than the system drive.
bool isRescueDestinationReady(const QString& destination, const QString& systemDrive = systemDriveLetter());

struct PackageFileCount {
    std::int64_t files = 0;
    std::int64_t bytes = 0;

    bool operator==(const PackageFileCount&) const = default;
};

// Every file below the folder, links not followed. A file that vanishes or is
// locked ends the count with what it reached; other errors propagate.
PackageFileCount countPackageFiles(FileLayer& files, const QString& folder);

} // namespace brenvik
