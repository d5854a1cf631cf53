#include "scan/system_view_model.h"

#include "base/formatters.h"
#include "scan/device_labels.h"

#include <QRegularExpression>
#include <QStringList>

namespace brenvik {

namespace {

QString orUnknown(const QString& value, const AppLocalizations& l)
{
    return value.isEmpty() ? l.unknownValue() : value;
}

QString secureBootText(std::optional<bool> secureBoot, const AppLocalizations& l)
{
    if (!secureBoot) {
        return l.unknownValue();
    }
    return *secureBoot ? l.secureBootEnabled() : l.secureBootDisabled();
}

// Firmware pads its fields: "N34ET59W (1.59 )" reads "N34ET59W (1.59)".
QString tidyBrackets(QString text)
{
    static const QRegularExpression insideOpening(QStringLiteral(R"(\(\s+)"));
    static const QRegularExpression insideClosing(QStringLiteral(R"(\s+\))"));
    return text.replace(insideOpening, QStringLiteral("(")).replace(insideClosing, QStringLiteral(")")).trimmed();
}

} // namespace

QString installDateText(const QString& reported, const AppLocalizations& l)
{
    if (reported.isEmpty()) {
        return l.unknownValue();
    }
    const std::optional<QDateTime> parsed = tryParseDate(reported);
    if (!parsed) {
        return reported;
    }
    return parsed->date().toString(u"yyyy/MM/dd");
}

SystemDetails systemDetails(const SystemInfo& system, const AppLocalizations& l)
{
    using Row = DetailTile<SystemRowKind>;
    SystemDetails details;
    const QString motherboard = joinNonEmpty({system.boardManufacturer, system.boardProduct}, QStringLiteral(" — "));
    QString biosNote = system.biosManufacturer + QLatin1Char(' ');
    if (!system.biosSerial.isEmpty()) {
        biosNote += l.systemBiosSerialLead() + system.biosSerial;
    }
    details.rows = {
        Row {SystemRowKind::manufacturer, l.systemManufacturer(), orUnknown(system.manufacturer, l), {}, std::nullopt},
        Row {SystemRowKind::model, l.rowModel(), orUnknown(system.model, l), {}, std::nullopt},
        Row {SystemRowKind::familyFormFactor, l.systemFamilyFormFactor(),
             joinNonEmpty({system.systemFamily, system.isLaptop ? l.systemLaptop() : l.systemDesktop()}, QStringLiteral(" — ")), {}, std::nullopt},
        Row {SystemRowKind::motherboard, l.systemMotherboard(), orUnknown(motherboard, l), {}, std::nullopt},
        Row {SystemRowKind::bios, QStringLiteral("BIOS"), orUnknown(tidyBrackets(system.biosVersion), l), biosNote, std::nullopt},
        Row {SystemRowKind::operatingSystem, l.rowOperatingSystem(), system.osCaption,
             l.systemVersionLead() + system.osVersion + l.rowOsBuildJoin() + system.osBuild + QStringLiteral(" — ")
                 + leftToRightIn(system.osArchitecture, l),
             std::nullopt},
        Row {SystemRowKind::installDate, l.systemInstallDate(), installDateText(system.osInstallDate, l), {}, std::nullopt},
        Row {SystemRowKind::uptime, l.systemCurrentUptime(),
             system.uptimeSeconds ? formatDurationShort(*system.uptimeSeconds, l) : l.unknownValue(), {}, std::nullopt},
        Row {SystemRowKind::license, l.systemLicense(), windowsLicenseLabel(system.windowsLicenseState, l), {}, std::nullopt},
        Row {SystemRowKind::tpm, QStringLiteral("TPM"),
             system.tpmVersion.isEmpty() ? l.unavailableValue() : l.systemVersionLead() + system.tpmVersion, {},
             std::nullopt},
        Row {SystemRowKind::secureBoot, QStringLiteral("Secure Boot"), secureBootText(system.secureBoot, l), {}, std::nullopt},
        Row {SystemRowKind::lastBootTime, l.rowLastBootTime(), bootSpeedLabel(system.bootTimeMs, l), {}, std::nullopt},
    };
    details.licenseNeedsAttention = system.windowsLicenseState != WindowsLicenseState::activated;
    return details;
}

} // namespace brenvik
