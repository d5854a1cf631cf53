#include "scan/storage_parser.h"

#include "system/json_readers.h"

#include <QHash>

namespace brenvik {

namespace {

std::optional<std::int64_t> optionalField(const Json& map, std::string_view key)
{
    return parseOptionalInt(jsonField(map, key));
}

std::optional<std::int64_t> positiveOrNone(std::optional<std::int64_t> value)
{
    return value.value_or(0) >= 1 ? value : std::nullopt;
}

std::vector<std::int64_t> operationalStatusFrom(const Json& value)
{
    std::vector<std::int64_t> codes;
    if (value.is_array()) {
        for (const Json& element : value) {
            if (const auto code = parseOptionalInt(element)) {
                codes.push_back(*code);
            }
        }
    } else if (const auto code = parseOptionalInt(value)) {
        codes.push_back(*code);
    }
    return codes;
}

std::optional<NvmeHealthLog> healthLogOf(const NvmeHealthResult& result)
{
    if (result.status != NvmeLogStatus::ok || !result.page) {
        return std::nullopt;
    }
    const QByteArray& page = *result.page;
    return parseNvmeHealthLog(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(page.constData()), static_cast<std::size_t>(page.size())));
}

PhysicalDisk diskFrom(const Json& entry, const Json* reliability, bool elevated, const QSet<QString>& predictedFailures,
    const NvmeHealthMap& nvmeLogs, const std::map<QString, std::vector<SmartAttribute>>& smartData)
{
    PhysicalDisk disk;
    disk.deviceId = jsonText(jsonField(entry, "DeviceId"));
    disk.friendlyName = jsonText(jsonField(entry, "FriendlyName"));
    disk.mediaKind = mediaKindFrom(jsonField(entry, "MediaType"));
    disk.busTypeName = busTypeLabel(jsonField(entry, "BusType"));
    disk.busTypeCode = parseOptionalInt(jsonField(entry, "BusType")).value_or(0);
    disk.sizeBytes = parseLenientInt(jsonField(entry, "Size"));
    disk.healthStatus = diskHealthStatusText(jsonField(entry, "HealthStatus"));
    disk.operationalStatus = operationalStatusFrom(jsonField(entry, "OperationalStatus"));
    const auto rpm = parseOptionalInt(jsonField(entry, "SpindleSpeed"));
    disk.spindleRpm = rpm && *rpm >= 0 && *rpm <= 30000 ? rpm : std::nullopt;
    disk.firmwareVersion = jsonText(jsonField(entry, "FirmwareVersion"));
    disk.serialNumber = jsonText(jsonField(entry, "SerialNumber"));

    if (const auto found = nvmeLogs.find(disk.deviceId); found != nvmeLogs.end()) {
        disk.nvmeHealth = healthLogOf(found->second);
        disk.nvmeLogBlocked = found->second.status == NvmeLogStatus::unsupported;
    }

    const Json none = Json::object();
    const Json& counters = reliability != nullptr ? *reliability : none;
    if (disk.nvmeHealth) {
        disk.wearPercent = disk.nvmeHealth->percentageUsed;
    } else if (disk.mediaKind != MediaKind::hdd) {
        disk.wearPercent = optionalField(counters, "Wear");
    }
    disk.temperatureC = disk.nvmeHealth && disk.nvmeHealth->temperatureC ? disk.nvmeHealth->temperatureC
                                                                         : positiveOrNone(optionalField(counters, "Temperature"));
    disk.temperatureMaxC = positiveOrNone(optionalField(counters, "TemperatureMax"));
    disk.powerOnHours = disk.nvmeHealth && disk.nvmeHealth->powerOnHours ? disk.nvmeHealth->powerOnHours
                                                                         : optionalField(counters, "PowerOnHours");
    disk.readErrorsTotal = optionalField(counters, "ReadErrorsTotal");
    disk.writeErrorsTotal = optionalField(counters, "WriteErrorsTotal");
    disk.readErrorsUncorrected = optionalField(counters, "ReadErrorsUncorrected");
    disk.writeErrorsUncorrected = optionalField(counters, "WriteErrorsUncorrected");
    disk.readErrorsCorrected = optionalField(counters, "ReadErrorsCorrected");
    disk.writeErrorsCorrected = optionalField(counters, "WriteErrorsCorrected");

    if (const auto found = smartData.find(disk.deviceId); found != smartData.end()) {
        disk.smartAttributes = found->second;
    }
    disk.smartPredictFailure = predictedFailures.contains(disk.deviceId);
    disk.reliabilityNeedsAdmin = reliability == nullptr && !elevated;
    return disk;
}

QString volumeLetter(const Json& map)
{
    return jsonText(jsonField(map, "DriveLetter")).toUpper();
}

// The first of two keys that is present (not absent and not null).
const Json& eitherField(const Json& map, std::string_view first, std::string_view second)
{
    const Json& value = jsonField(map, first);
    return value.is_null() ? jsonField(map, second) : value;
}

} // namespace

QStringList nvmeDiskIds(const Json& reply)
{
    QStringList ids;
    for (const Json& disk : parseMapList(jsonField(reply, "disks"))) {
        const Json& bus = jsonField(disk, "BusType");
        const bool nvme = (bus.is_string() && jsonText(bus).compare(QLatin1String("nvme"), Qt::CaseInsensitive) == 0)
            || parseOptionalInt(bus) == 17;
        const QString id = jsonText(jsonField(disk, "DeviceId"));
        if (nvme && !id.isEmpty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

StorageInfo parseDisks(const Json& reply, bool elevated, const QSet<QString>& predictedFailures, const NvmeHealthMap& nvmeLogs,
    const std::map<QString, std::vector<SmartAttribute>>& smartData)
{
    QHash<QString, Json> reliabilityById;
    for (const Json& entry : parseMapList(jsonField(reply, "reliab"))) {
        const QString id = jsonText(jsonField(entry, "DeviceId"));
        if (!id.isEmpty()) {
            reliabilityById.insert(id, entry);
        }
    }

    StorageInfo storage;
    for (const Json& entry : parseMapList(jsonField(reply, "disks"))) {
        const auto reliability = reliabilityById.constFind(jsonText(jsonField(entry, "DeviceId")));
        const Json* counters = reliability != reliabilityById.cend() ? &reliability.value() : nullptr;
        storage.disks.push_back(diskFrom(entry, counters, elevated, predictedFailures, nvmeLogs, smartData));
    }

    QHash<QString, QString> diskByLetter;
    for (const Json& partition : parseMapList(jsonField(reply, "partitions"))) {
        const QString letter = volumeLetter(partition);
        const auto diskNumber = parseOptionalInt(jsonField(partition, "DiskNumber"));
        if (letter.size() == 1 && diskNumber) {
            diskByLetter.insert(letter, QString::number(*diskNumber));
        }
    }

    for (const Json& entry : parseMapList(jsonField(reply, "volumes"))) {
        LogicalVolume volume;
        volume.driveLetter = jsonText(jsonField(entry, "DriveLetter"));
        volume.label = jsonText(eitherField(entry, "FileSystemLabel", "VolumeName"));
        volume.fileSystem = jsonText(jsonField(entry, "FileSystem"));
        volume.sizeBytes = parseLenientInt(jsonField(entry, "Size"));
        volume.freeBytes = parseLenientInt(eitherField(entry, "FreeSpace", "SizeRemaining"));
        if (const auto disk = diskByLetter.constFind(volumeLetter(entry)); disk != diskByLetter.cend()) {
            volume.diskNumber = disk.value();
        }
        storage.volumes.push_back(volume);
    }
    return storage;
}

} // namespace brenvik
