#include "scan/unit_formatters.h"

#include "app/app_localizations.h"
#include "app/formatters.h"

namespace brenvik {

namespace {

const AppLocalizations& catalogueOr(const AppLocalizations* catalogue)
{
    return catalogue != nullptr ? *catalogue : currentAppLocalizations();
}

} // namespace

QString formatClockMhz(double mhz)
{
    if (!(mhz >= 1)) {
        return QStringLiteral("-");
    }
    if (mhz < 1000) {
        return formatFixed(mhz, 0) + QStringLiteral(" MHz");
    }
    return formatFixed(mhz / 1000, mhz >= 10000 ? 1 : 2) + QStringLiteral(" GHz");
}

QString formatEnergyMwh(double milliwattHours, const AppLocalizations* catalogue)
{
    return formatFixed(milliwattHours, 0) + catalogueOr(catalogue).unitMilliwattHours();
}

QString formatPowerMw(double milliwatts, const AppLocalizations* catalogue)
{
    return formatFixed(milliwatts, 0) + catalogueOr(catalogue).unitMilliwatts();
}

QString formatDurationShort(std::int64_t seconds, const AppLocalizations* catalogue)
{
    const AppLocalizations& l = catalogueOr(catalogue);
    if (seconds < 60) {
        return QString::number(seconds) + l.unitSecondsShort();
    }
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) {
        return QString::number(minutes) + l.unitMinutesShort();
    }
    return QString::number(minutes / 60) + l.unitHoursShort() + QLatin1Char(' ') + QString::number(minutes % 60)
        + l.unitMinutesShort();
}

} // namespace brenvik
