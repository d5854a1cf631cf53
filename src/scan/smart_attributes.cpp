#include "scan/smart_attributes.h"

#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <optional>

namespace brenvik {

namespace {

constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kFirstEntry = 2;
// The data block holds at most 30 entries.
constexpr std::size_t kEntriesEnd = 362;

QString matchKey(const Json& value)
{
    return jsonText(value).toUpper().remove(QLatin1Char(' '));
}

// The DeviceId of the first disk whose serial appears in the entry's instance
// path; none when no disk matches or the entry names nothing.
std::optional<QString> diskOfInstance(const Json& entry, const std::vector<Json>& disks)
{
    const QString instance = matchKey(jsonField(entry, "InstanceName"));
    if (instance.isEmpty()) {
        return std::nullopt;
    }
    for (const Json& disk : disks) {
        const QString serial = matchKey(jsonField(disk, "SerialNumber"));
        if (serial.isEmpty() || !instance.contains(serial)) {
            continue;
        }
        const QString deviceId = jsonText(jsonField(disk, "DeviceId"));
        return deviceId.isEmpty() ? std::nullopt : std::optional<QString>(deviceId);
    }
    return std::nullopt;
}

std::vector<SmartAttribute> attributesOrEmpty(const Json& vendorSpecific)
{
    try {
        return parseSmartAttributes(vendorSpecific);
    } catch (const FormatError&) {
        return {};
    } catch (const std::out_of_range&) {
        return {};
    } catch (const std::invalid_argument&) {
        return {};
    }
}

std::uint8_t byteOf(const Json& element)
{
    std::int64_t value = -1;
    if (element.is_number_integer() || element.is_number_unsigned()) {
        value = parseLenientInt(element);
    } else {
        bool ok = false;
        const qlonglong parsed = jsonText(element).toLongLong(&ok);
        value = ok ? parsed : -1;
    }
    if (value < 0 || value > 255) {
        throw FormatError("SMART byte out of range");
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

QString smartAttributeName(std::int64_t id)
{
    switch (id) {
    case 1:
        return QStringLiteral("Read Error Rate");
    case 5:
        return QStringLiteral("Reallocated Sectors");
    case 9:
        return QStringLiteral("Power-On Hours");
    case 10:
        return QStringLiteral("Spin Retry Count");
    case 12:
        return QStringLiteral("Power Cycle Count");
    case 187:
        return QStringLiteral("Reported Uncorrectable");
    case 196:
        return QStringLiteral("Reallocation Event Count");
    case 197:
        return QStringLiteral("Current Pending Sectors");
    case 198:
        return QStringLiteral("Uncorrectable Sectors");
    case 199:
        return QStringLiteral("UDMA CRC Errors");
    case 231:
        return QStringLiteral("SSD Life Left");
    case 241:
        return QStringLiteral("Total Host Writes");
    case 242:
        return QStringLiteral("Total Host Reads");
    default:
        return QStringLiteral("Attribute 0x") + QString::number(id, 16);
    }
}

std::vector<SmartAttribute> parseSmartAttributes(const Json& vendorSpecific)
{
    std::vector<std::uint8_t> bytes;
    if (vendorSpecific.is_array()) {
        bytes.reserve(vendorSpecific.size());
        for (const Json& element : vendorSpecific) {
            bytes.push_back(byteOf(element));
        }
    }
    std::vector<SmartAttribute> attributes;
    if (bytes.size() < 14) {
        return attributes;
    }
    for (std::size_t offset = kFirstEntry; offset + kEntrySize <= bytes.size() && offset < kEntriesEnd; offset += kEntrySize) {
        const std::uint8_t* entry = bytes.data() + offset;
        if (entry[0] == 0) {
            break;
        }
        SmartAttribute attribute;
        attribute.id = entry[0];
        attribute.name = smartAttributeName(attribute.id);
        attribute.current = entry[3];
        attribute.worst = entry[4];
        QStringList hex;
        for (int i = 0; i < 6; ++i) {
            attribute.raw |= static_cast<std::int64_t>(entry[5 + i]) << (8 * i);
            hex.append(QStringLiteral("%1").arg(entry[5 + i], 2, 16, QLatin1Char('0')));
        }
        attribute.rawHex = hex.join(QLatin1Char(' '));
        attributes.push_back(attribute);
    }
    return attributes;
}

std::map<QString, std::vector<SmartAttribute>> parseSmartData(const Json& reply)
{
    std::map<QString, std::vector<SmartAttribute>> byDisk;
    const std::vector<Json> entries = parseMapList(jsonField(reply, "smartData"));
    if (entries.empty()) {
        return byDisk;
    }
    const std::vector<Json> disks = parseMapList(jsonField(reply, "disks"));
    for (const Json& entry : entries) {
        const Json& vendorSpecific = jsonField(entry, "VendorSpecific");
        if (!vendorSpecific.is_array() || vendorSpecific.size() <= 13) {
            continue;
        }
        if (const auto deviceId = diskOfInstance(entry, disks)) {
            byDisk[*deviceId] = attributesOrEmpty(vendorSpecific);
        }
    }
    // With one disk and one SMART table they belong together, whatever the names say.
    if (byDisk.empty() && disks.size() == 1 && entries.size() == 1 && jsonField(entries.front(), "VendorSpecific").is_array()) {
        const QString deviceId = jsonText(jsonField(disks.front(), "DeviceId"));
        if (!deviceId.isEmpty()) {
            byDisk[deviceId] = attributesOrEmpty(jsonField(entries.front(), "VendorSpecific"));
        }
    }
    return byDisk;
}

QSet<QString> parseSmartStatus(const Json& reply)
{
    QSet<QString> predicted;
    const std::vector<Json> entries = parseMapList(jsonField(reply, "smartStatus"));
    if (entries.empty()) {
        return predicted;
    }
    const std::vector<Json> disks = parseMapList(jsonField(reply, "disks"));
    for (const Json& entry : entries) {
        if (!parseLenientBool(jsonField(entry, "PredictFailure"))) {
            continue;
        }
        if (const auto deviceId = diskOfInstance(entry, disks)) {
            predicted.insert(*deviceId);
        }
    }
    return predicted;
}

} // namespace brenvik
