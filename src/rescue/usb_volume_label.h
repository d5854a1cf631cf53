#pragma once

#include "base/app_localizations.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// The file systems a USB volume can be formatted with, by the names Windows
// formatting takes.
inline const QString kUsbExfat = QStringLiteral("exFAT");
inline const QString kUsbFat32 = QStringLiteral("FAT32");
inline const QString kUsbNtfs = QStringLiteral("NTFS");

// What the format options dialog settles on: the file system and the label,
// already trimmed (may be empty).
struct FormatChoice {
    QString fileSystem;
    QString label;

    bool operator==(const FormatChoice&) const = default;
};

// Windows formats FAT32 only up to 32 GiB (this size included).
inline constexpr std::int64_t kFat32MaxBytes = 34'359'738'368;
bool fat32Allowed(std::int64_t sizeBytes);

// Why Windows would refuse `label` on `fileSystem`, or none when it takes it.
// The label is checked as given; the dialog trims it first.
std::optional<QString> validateVolumeLabel(const QString& label, const QString& fileSystem, const AppLocalizations& l);

} // namespace brenvik
