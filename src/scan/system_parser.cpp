#include "scan/system_parser.h"

#include "system/json_readers.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

std::optional<std::int64_t> uptimeFrom(const Json& value)
{
    return value.is_null() ? std::nullopt : std::optional<std::int64_t>(parseLenientInt(value));
}

std::optional<bool> secureBootFrom(const Json& value)
{
    return value.is_null() ? std::nullopt : std::optional<bool>(parseLenientBool(value));
}

QString tpmVersionFrom(const QString& specVersion)
{
    if (specVersion.isEmpty()) {
        return {};
    }
    return specVersion.section(QLatin1Char(','), 0, 0).trimmed();
}

} // namespace

WindowsLicenseState licenseStateFromStatus(const Json& value)
{
    switch (parseLenientInt(value)) {
    case 1:
        return WindowsLicenseState::activated;
    case 0:
    case 5:
        return WindowsLicenseState::notActivated;
    case 2:
    case 3:
    case 4:
    case 6:
        return WindowsLicenseState::gracePeriod;
    default:
        return WindowsLicenseState::unknown;
    }
}

SystemInfo parseSystemInfo(const Json& reply, std::optional<std::int64_t> bootTimeMs)
{
    const Json system = parseStringMap(jsonField(reply, "system"));
    const Json bios = parseStringMap(jsonField(reply, "bios"));
    const Json board = parseStringMap(jsonField(reply, "board"));
    const Json os = parseStringMap(jsonField(reply, "os"));
    const Json tpm = parseStringMap(jsonField(reply, "tpm"));
    const std::vector<Json> licenses = parseMapList(jsonField(reply, "license"));

    SystemInfo info;
    info.manufacturer = jsonText(jsonField(system, "Manufacturer"));
    info.model = jsonText(jsonField(system, "Model"));
    info.systemFamily = jsonText(jsonField(system, "SystemFamily"));
    info.isLaptop = parseLenientInt(jsonField(system, "PCSystemType")) == 2;
    info.biosVersion = jsonText(jsonField(bios, "SMBIOSBIOSVersion"));
    info.biosSerial = jsonText(jsonField(bios, "SerialNumber"));
    info.biosManufacturer = jsonText(jsonField(bios, "Manufacturer"));
    info.boardProduct = jsonText(jsonField(board, "Product"));
    info.boardManufacturer = jsonText(jsonField(board, "Manufacturer"));
    info.osCaption = jsonText(jsonField(os, "Caption"));
    info.osVersion = jsonText(jsonField(os, "Version"));
    info.osBuild = jsonText(jsonField(os, "BuildNumber"));
    info.osArchitecture = jsonText(jsonField(os, "OSArchitecture"));
    info.osInstallDate = jsonText(jsonField(os, "InstallDate"));
    info.uptimeSeconds = uptimeFrom(jsonField(reply, "uptimeSec"));
    info.windowsLicenseState
        = licenses.empty() ? WindowsLicenseState::unknown : licenseStateFromStatus(jsonField(licenses.front(), "LicenseStatus"));
    info.tpmVersion = tpmVersionFrom(jsonText(jsonField(tpm, "SpecVersion")));
    info.secureBoot = secureBootFrom(jsonField(reply, "secureBoot"));
    info.firmwareType = jsonText(jsonField(reply, "firmwareType"));
    info.boardSerial = jsonText(jsonField(board, "SerialNumber"));
    info.bootTimeMs = bootTimeMs;
    return info;
}

bool looksVirtual(const QString& manufacturer, const QString& model, const QString& biosManufacturer, const QString& biosVersion)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(virtual machine|vmware|virtualbox|innotek|parallels|bochs|seabios|hvm domu|amazon ec2|google compute engine|openstack|\bqemu\b|\bkvm\b|\bxen\b)"));
    const QString joined = QStringList { manufacturer, model, biosManufacturer, biosVersion }.join(QLatin1Char(' ')).toLower();
    return pattern.match(joined).hasMatch();
}

} // namespace brenvik
