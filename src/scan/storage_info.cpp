#include "scan/storage_info.h"

#include "system/json_readers.h"

#include <algorithm>

namespace brenvik {

namespace {

std::optional<std::int64_t> integerText(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

} // namespace

bool isExternalBus(std::int64_t busTypeCode)
{
    return busTypeCode == 7 || busTypeCode == 12 || busTypeCode == 13;
}

std::vector<PhysicalDisk> internalDisks(const StorageInfo& storage)
{
    std::vector<PhysicalDisk> disks;
    std::copy_if(storage.disks.begin(), storage.disks.end(), std::back_inserter(disks),
        [](const PhysicalDisk& disk) { return !isExternalBus(disk.busTypeCode); });
    return disks;
}

std::optional<QString> firstInternalDiskSerial(const StorageInfo& storage)
{
    const std::vector<PhysicalDisk> internal = internalDisks(storage);
    return internal.empty() ? std::nullopt : std::optional<QString>(internal.front().serialNumber);
}

MediaKind mediaKindFrom(const Json& value)
{
    if (value.is_string()) {
        const QString text = jsonText(value).toLower();
        if (text == QLatin1String("hdd")) {
            return MediaKind::hdd;
        }
        if (text == QLatin1String("ssd")) {
            return MediaKind::ssd;
        }
        if (text == QLatin1String("scm")) {
            return MediaKind::scm;
        }
        return MediaKind::unspecified;
    }
    switch (parseLenientInt(value)) {
    case 3:
        return MediaKind::hdd;
    case 4:
        return MediaKind::ssd;
    case 5:
        return MediaKind::scm;
    default:
        return MediaKind::unspecified;
    }
}

QString busTypeLabel(const Json& value)
{
    if (value.is_string() && !integerText(jsonText(value))) {
        return jsonText(value);
    }
    switch (parseLenientInt(value)) {
    case 1:
        return QStringLiteral("SCSI");
    case 2:
        return QStringLiteral("ATAPI");
    case 3:
        return QStringLiteral("ATA");
    case 4:
        return QStringLiteral("IEEE 1394");
    case 5:
        return QStringLiteral("SSA");
    case 6:
        return QStringLiteral("Fibre Channel");
    case 7:
        return QStringLiteral("USB");
    case 8:
        return QStringLiteral("RAID");
    case 9:
        return QStringLiteral("iSCSI");
    case 10:
        return QStringLiteral("SAS");
    case 11:
        return QStringLiteral("SATA");
    case 12:
        return QStringLiteral("SD");
    case 13:
        return QStringLiteral("MMC");
    case 15:
        return QStringLiteral("File Backed Virtual");
    case 16:
        return QStringLiteral("Storage Spaces");
    case 17:
        return QStringLiteral("NVMe");
    default:
        return jsonText(value);
    }
}

QString diskHealthStatusText(const Json& value)
{
    if (value.is_null()) {
        return QStringLiteral("Unknown");
    }
    if (value.is_string() && !integerText(jsonText(value))) {
        return jsonText(value);
    }
    switch (parseLenientInt(value)) {
    case 0:
        return QStringLiteral("Healthy");
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Unhealthy");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace brenvik
