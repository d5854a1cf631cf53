#include "scan/device_labels.h"

#include "base/app_theme.h"

#include <cmath>

namespace brenvik {

QString memoryTypeLabel(std::int64_t smbiosMemoryType, const AppLocalizations& l)
{
    switch (smbiosMemoryType) {
    case 0:
        return l.unknownValue();
    case 1:
        return l.memoryTypeOther();
    case 2:
        return QStringLiteral("DRAM");
    case 20:
        return QStringLiteral("DDR");
    case 21:
        return QStringLiteral("DDR2");
    case 22:
        return QStringLiteral("DDR2 FB-DIMM");
    case 24:
        return QStringLiteral("DDR3");
    case 26:
        return QStringLiteral("DDR4");
    case 34:
        return QStringLiteral("DDR5");
    case 35:
        return QStringLiteral("LPDDR5");
    default:
        return l.memoryTypeNumberLead() + QString::number(smbiosMemoryType);
    }
}

QString formFactorLabel(std::int64_t formFactor, const AppLocalizations& l)
{
    switch (formFactor) {
    case 0:
        return l.unknownValue();
    case 8:
        return QStringLiteral("DIMM");
    case 12:
        return QStringLiteral("SODIMM");
    case 13:
        return QStringLiteral("SRIMM");
    default:
        return l.formFactorNumberLead() + QString::number(formFactor);
    }
}

QString windowsLicenseLabel(WindowsLicenseState state, const AppLocalizations& l)
{
    switch (state) {
    case WindowsLicenseState::activated:
        return l.licenseActivated();
    case WindowsLicenseState::notActivated:
        return l.licenseNotActivated();
    case WindowsLicenseState::gracePeriod:
        return l.licenseGracePeriod();
    case WindowsLicenseState::unknown:
        break;
    }
    return l.unknownValue();
}

BootSpeed bootSpeedOf(std::int64_t bootTimeMs)
{
    const double seconds = static_cast<double>(bootTimeMs) / 1000.0;
    if (seconds < 20) {
        return BootSpeed::excellent;
    }
    if (seconds < 40) {
        return BootSpeed::good;
    }
    if (seconds < 60) {
        return BootSpeed::slow;
    }
    return BootSpeed::verySlow;
}

QString bootSpeedLabel(std::optional<std::int64_t> bootTimeMs, const AppLocalizations& l)
{
    if (!bootTimeMs) {
        return l.unknownValue();
    }
    QString lead;
    switch (bootSpeedOf(*bootTimeMs)) {
    case BootSpeed::excellent:
        lead = l.bootExcellentLead();
        break;
    case BootSpeed::good:
        lead = l.bootGoodLead();
        break;
    case BootSpeed::slow:
        lead = l.bootSlowLead();
        break;
    case BootSpeed::verySlow:
        lead = l.bootVerySlowLead();
        break;
    }
    const double seconds = static_cast<double>(*bootTimeMs) / 1000.0;
    return lead + QString::number(static_cast<std::int64_t>(std::llround(seconds))) + l.bootSecondsTail();
}

QString formatDurationShort(std::int64_t seconds, const AppLocalizations& l)
{
    if (seconds < 60) {
        return QString::number(seconds) + l.durationSecondsUnit();
    }
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) {
        return QString::number(minutes) + l.durationMinutesUnit();
    }
    return QString::number(minutes / 60) + l.durationHoursUnit() + QString::number(minutes % 60) + l.durationMinutesUnit();
}

QString wrapLeftToRight(const QString& text)
{
    const QChar mark(0x200E);
    return mark + text + mark;
}

QString leftToRightIn(const QString& text, const AppLocalizations& l)
{
    return l.isArabic() ? wrapLeftToRight(text) : text;
}

QString figurePair(const QString& first, const QString& second, const AppLocalizations& l)
{
    const QString mark = l.isArabic() ? QString(QChar(0x200F)) : QString();
    return mark + first + mark + QStringLiteral(" / ") + second;
}

QColor diskHealthColor(std::optional<std::int64_t> healthPercent)
{
    if (!healthPercent) {
        return health::unknown;
    }
    if (*healthPercent >= 90) {
        return health::good;
    }
    if (*healthPercent >= 80) {
        return health::lime;
    }
    if (*healthPercent >= 65) {
        return health::warning;
    }
    if (*healthPercent >= 50) {
        return health::orange;
    }
    return health::critical;
}

} // namespace brenvik
