#include "rescue/usb_volume_label.h"

namespace brenvik {

namespace {

// NTFS keeps up to 32 characters; FAT32 and exFAT only 11 (exFAT's own limit
// of 15 is not what Windows formatting accepts).
constexpr int kNtfsLabelLimit = 32;
constexpr int kOtherLabelLimit = 11;

bool forbiddenIn(QChar c, bool fat32)
{
    static const QString everywhere = QStringLiteral("\"*/:<>?\\|");
    static const QString fat32Only = QStringLiteral("+,.;=[]");
    return c.unicode() < 32 || everywhere.contains(c) || (fat32 && fat32Only.contains(c));
}

} // namespace

bool fat32Allowed(std::int64_t sizeBytes)
{
    return sizeBytes <= kFat32MaxBytes;
}

std::optional<QString> validateVolumeLabel(const QString& label, const QString& fileSystem, const AppLocalizations& l)
{
    const int limit = fileSystem == kUsbNtfs ? kNtfsLabelLimit : kOtherLabelLimit;
    // QString counts UTF-16 code units, as the file systems do.
    if (label.size() > limit) {
        return l.usbLabelTooLong().arg(limit);
    }
    const bool fat32 = fileSystem == kUsbFat32;
    for (const QChar c : label) {
        if (forbiddenIn(c, fat32)) {
            return l.usbLabelForbidden();
        }
    }
    return std::nullopt;
}

} // namespace brenvik
